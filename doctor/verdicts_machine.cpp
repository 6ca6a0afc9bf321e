// The machine around the root folder: VirtualBox, the host network, the
// proxy and virtualization.
#include <algorithm>
#include <map>

#include "doctor/cidr.h"
#include "doctor/dhcpservers.h"
#include "doctor/hostonlyifs.h"
#include "doctor/no_proxy.h"
#include "doctor/vbox_output.h"
#include "doctor/verdicts.h"
#include "doctor/views.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/yaml/writer.h"

namespace doctor {
namespace {

// Networks VirtualBox's host-only adapters are usually given, for a fix.
std::string FreeNetwork(const std::vector<Adapter>& adapters) {
  for (const char* candidate : {"192.168.99.1/24", "192.168.56.1/24", "192.168.59.1/24", "192.168.120.1/24",
                                "172.28.128.1/24", "10.211.55.1/24"}) {
    const Ipv4Net net = *ParseCidr(candidate);
    bool taken = false;
    for (const Adapter& a : adapters) {
      for (const Ipv4Net& n : a.networks) taken = taken || Overlap(n, net);
    }
    if (!taken) return candidate;
  }
  return "";
}

bool SameNetwork(const Ipv4Net& a, const Ipv4Net& b) { return a.prefix == b.prefix && a.Network() == b.Network(); }

std::optional<Ipv4Net> NetworkOf(const HostOnlyIf& h) {
  // An adapter Windows no longer lists (0.0.0.0) has no network.
  auto ip = ParseIpv4(h.IPAddress);
  auto mask = ParseIpv4(h.NetworkMask);
  auto prefix = mask ? PrefixOfMask(*mask) : std::nullopt;
  if (!ip || !prefix || *ip == 0) return std::nullopt;
  return Ipv4Net{*ip, *prefix};
}

// The DHCP server of the machine's host-only network, which gives the
// machine its address: docker-machine adds or changes it at every start,
// but two of them, or one whose range leaves the network or holds the
// host's own address, leave the machine waiting for an address. VirtualBox
// starts only an enabled server; a disabled one hands out nothing.
void CheckDhcp(const Facts& f, const std::string& manage, const HostOnlyIf& adapter, const Ipv4Net& net, Check* c) {
  const ProgramRun* list = VBoxAnswer(f, {"list", "dhcpservers"});
  if (list == nullptr || !list->ok()) return;
  const std::string name = NetworkNameOf(adapter);
  std::vector<DhcpServer> servers;
  for (DhcpServer& s : ParseDhcpServers(list->out)) {
    if (s.Enabled && s.NetworkName == name) servers.push_back(std::move(s));
  }
  const std::string remove = "Remove it; docker-machine adds its own at the next start: \"" + manage +
                             "\" dhcpserver remove --netname \"" + name + "\"";
  if (servers.size() > 1) {
    c->Warn("network.dhcp-duplicate",
            std::to_string(servers.size()) + " DHCP servers serve the machine's network " + name +
                ": the machine may get no address (\"Waiting for an IP...\")",
            remove);
    return;
  }
  if (servers.empty()) return;
  const DhcpServer& s = servers.front();
  const auto lower = ParseIpv4(s.LowerIP);
  const auto upper = ParseIpv4(s.UpperIP);
  const auto host = ParseIpv4(adapter.IPAddress);
  if (!lower || !upper) return;
  const bool outside = !net.Contains(*lower) || !net.Contains(*upper) || *lower > *upper;
  const bool over_host = host && *lower <= *host && *host <= *upper;
  if (outside || over_host) {
    c->Warn("network.dhcp-range",
            "the DHCP server of " + name + " hands out " + s.LowerIP + " to " + s.UpperIP +
                (outside ? ", outside the network " + FormatNetwork(net) : ", the host's own address " + adapter.IPAddress + " among them") +
                ": the machine may get no address it can be reached at",
            remove);
  }
}

// A folder as a quayshell.yml env value, with the separator start.sh needs.
std::string YmlFolder(std::string_view dir) {
  return nomadkit::yaml::SingleQuoted(nomadkit::sys::WithTrailingSeparator(dir));
}

}  // namespace

Check CheckVirtualBox(const Facts& f) {
  Check c{"VirtualBox", {}, {}};
  const StartShVirtualBox v = VirtualBoxForStartSh(f);
  const auto found = VBoxManageToAsk(f);
  const std::string found_dir = found ? FolderOf(*found) : "";
  if (v.via.empty()) {
    if (found) {
      c.Fail("virtualbox.unnamed",
             "VirtualBox is in " + found_dir +
                 ", but neither VBOX_MSI_INSTALL_PATH, VBOX_INSTALL_PATH nor the registry names it, so start.sh "
                 "does not find it",
             "Add to env in quayshell.yml: VBOX_MSI_INSTALL_PATH: " + YmlFolder(found_dir));
    } else {
      c.Fail("virtualbox.not-found",
             "VirtualBox not found: neither VBOX_MSI_INSTALL_PATH, VBOX_INSTALL_PATH nor the registry names it",
             "Install VirtualBox (https://www.virtualbox.org), then start again from a new console.");
      return c;
    }
  } else if (!v.backslash) {
    // start.sh appends the file name to the folder as it is.
    c.Fail("virtualbox.no-backslash",
           v.via + " does not end with a backslash, so start.sh looks for " + v.manage,
           "Add to env in quayshell.yml: " + v.via + ": " + YmlFolder(v.dir));
  } else if (!f.IsFile(v.manage)) {
    if (found) {
      c.Fail("virtualbox.elsewhere",
             "start.sh looks for " + v.manage + " (from " + v.via + "), but VirtualBox is in " + found_dir,
             "Add to env in quayshell.yml: VBOX_MSI_INSTALL_PATH: " + YmlFolder(found_dir));
    } else {
      c.Fail("virtualbox.no-vboxmanage", "no VBoxManage.exe in " + v.dir + " (from " + v.via + ")",
             "Repair or reinstall VirtualBox, or correct " +
                 (v.via == "the registry" ? std::string("its installation") : v.via) + ".");
      return c;
    }
  }
  if (!found) return c;
  const ProgramRun* version = f.Ran(*found, {"--version"});
  if (version == nullptr || !version->ok()) {
    c.Fail("virtualbox.version-failed",
           "VBoxManage.exe --version failed: " + (version ? version->failure : std::string("not run")),
           "Repair or reinstall VirtualBox.");
    return c;
  }
  if (c.findings.empty()) {
    const std::string text = version ? FirstLine(version->out) : "";
    if (v.via == "the registry") {
      c.Ok("virtualbox.ok",
           "VirtualBox " + text + " (found through the registry; the launcher passes it on to start.sh)");
    } else {
      c.Ok("virtualbox.ok", "VirtualBox " + text + " (found through " + v.via + ")");
    }
  }
  return c;
}

Check CheckHostNetwork(const Facts& f) {
  Check c{"Host network", {}, {}};
  const std::string& cidr = f.settings.Machine.HostCIDR;
  const auto net = ParseCidr(cidr);
  if (!net) {
    c.Fail("network.host-cidr-invalid", "host_cidr \"" + cidr + "\" is not an IPv4 network such as 192.168.99.1/24",
           "Correct app.machine.host_cidr in quayshell.yml.");
    return c;
  }
  std::vector<Adapter> others;
  for (const Adapter& a : f.adapters) {
    if (!IsVirtualBoxHostOnly(a)) others.push_back(a);
  }
  const std::string free = FreeNetwork(f.adapters);
  for (const Adapter& a : others) {
    for (const Ipv4Net& n : a.networks) {
      if (!Overlap(n, *net)) continue;
      c.Fail("network.host-cidr-overlap",
             FormatNetwork(*net) + " overlaps the network " + FormatNetwork(n) + " of the adapter \"" + a.name + "\"",
             free.empty() ? "Choose another app.machine.host_cidr in quayshell.yml."
                          : "Choose another app.machine.host_cidr in quayshell.yml, for example " + free + ".");
    }
  }
  // A machine keeps the network it was created with, whatever host_cidr
  // says now.
  const auto machine = Machine(f);
  std::optional<Ipv4Net> recorded = machine ? ParseCidr(machine->HostOnlyCIDR) : std::nullopt;
  if (recorded && !SameNetwork(*recorded, *net)) {
    for (const Adapter& a : others) {
      for (const Ipv4Net& n : a.networks) {
        if (!Overlap(n, *recorded)) continue;
        c.Fail("network.recorded-overlap",
               "the machine \"" + f.settings.Machine.Name + "\" was created with the host-only network " +
                   FormatNetwork(*recorded) + ", which overlaps the network " + FormatNetwork(n) +
                   " of the adapter \"" + a.name + "\"",
               "Disconnect from that network (a VPN, another LAN) while Docker Toolbox runs, or set Driver.HostOnlyCIDR "
               "in " + MachineConfigPath(f) + " to a free network" + (free.empty() ? "" : " such as " + free) + ".");
      }
    }
  }
  const Ipv4Net mine = recorded ? *recorded : *net;

  // docker-machine creates the machine's adapter through this driver;
  // stopped, the creation fails ("Querying NetCfgInstanceId failed", "The
  // host-only adapter we just created is not visible").
  bool adapter_driver_runs = false;
  std::string stopped_driver;
  for (const char* driver : kHostOnlyDrivers) {
    adapter_driver_runs = adapter_driver_runs || f.Service(driver) == ServiceState::kRunning;
    if (stopped_driver.empty() && f.Service(driver) == ServiceState::kStopped) stopped_driver = driver;
  }
  if (!adapter_driver_runs && !stopped_driver.empty()) {
    c.Fail("network.adapter-driver-stopped",
           "VirtualBox's host-only adapter driver " + stopped_driver +
               " is not running: the host-only adapters do not work, and docker-machine cannot create one "
               "(\"Querying NetCfgInstanceId failed\")",
           "Start it as administrator: sc.exe start " + stopped_driver +
               "; if it does not start, repair VirtualBox's installation (its installer run as administrator), "
               "then restart Windows.");
  }
  const ProgramRun* list = VBoxAnswer(f, {"list", "hostonlyifs"});
  if (list != nullptr && !list->ok()) {
    c.Warn("network.list-failed", "VBoxManage list hostonlyifs failed: " + list->failure,
           "Repair or reinstall VirtualBox.");
  } else if (list != nullptr) {
    const std::vector<HostOnlyIf> ifs = ParseHostOnlyIfs(list->out);
    // docker-machine reads the list before it starts or creates a machine
    // and refuses it when two adapters share a VBoxNetworkName or the text
    // of an address, 0.0.0.0 included; a shared network it lets pass.
    std::map<std::string, std::vector<const HostOnlyIf*>> by_network_name, by_ip;
    std::map<std::string, int> names;
    for (const HostOnlyIf& h : ifs) {
      ++names[h.Name];
      by_network_name[NetworkNameOf(h)].push_back(&h);
      if (!h.IPAddress.empty()) by_ip[h.IPAddress].push_back(&h);
    }
    for (const auto& [network_name, same] : by_network_name) {
      if (same.size() < 2) continue;
      c.Fail("network.duplicate-name",
             std::to_string(same.size()) + " host-only adapters are named \"" + same.front()->Name +
                 "\": docker-machine refuses them (\"VirtualBox is configured with multiple host-only adapters "
                 "with the same name\"), and start.sh fails",
             "Remove all but one of them in VirtualBox's Host Network Manager (File > Host Network Manager), then "
             "restart Windows.");
    }
    for (const auto& [ip, same] : by_ip) {
      if (same.size() < 2) continue;
      std::string names_text;
      const HostOnlyIf* absent = nullptr;
      for (const HostOnlyIf* h : same) {
        names_text += (names_text.empty() ? "\"" : ", \"") + h->Name + "\"";
        if (AbsentFromWindows(*h)) absent = h;
      }
      c.Fail("network.duplicate-ip",
             "the host-only adapters " + names_text + " have the same address " + ip +
                 ": docker-machine refuses them (\"VirtualBox is configured with multiple host-only adapters with "
                 "the same IP\"), and start.sh fails",
             absent != nullptr
                 ? "Windows no longer lists \"" + absent->Name +
                       "\" (VirtualBox shows it as 0.0.0.0): enable it in Network Connections (ncpa.cpl), or remove it "
                       "in VirtualBox's Host Network Manager (File > Host Network Manager)."
                 : "Give \"" + same.back()->Name +
                       "\" another address, or remove it, in VirtualBox's Host Network Manager (File > Host Network "
                       "Manager).");
    }
    // The machine's own adapter, as VirtualBox's settings of the machine name it.
    std::string machine_adapter;
    const ProgramRun* info = VBoxAnswer(f, ShowVmInfoArgs(f));
    const auto info_values =
        info != nullptr && info->ok() ? ParseMachineReadable(info->out) : std::map<std::string, std::string>{};
    for (const auto& [key, value] : info_values) {
      if (key.starts_with("hostonlyadapter") && !value.empty()) machine_adapter = value;
    }
    bool ready = false;
    for (std::size_t i = 0; i < ifs.size(); ++i) {
      if (AbsentFromWindows(ifs[i])) {
        if (ifs[i].Name == machine_adapter) {
          c.Warn("network.adapter-absent",
                 "the machine's host-only adapter \"" + ifs[i].Name +
                     "\" is missing from Windows' list of adapters (VirtualBox shows it as 0.0.0.0, status Unknown)",
                 "Enable \"" + ifs[i].Name +
                     "\" in Network Connections (ncpa.cpl); if Windows does not show it, repair VirtualBox's "
                     "installation. docker-machine otherwise gives the machine another adapter.");
        }
        continue;
      }
      const auto theirs = NetworkOf(ifs[i]);
      if (!theirs) continue;
      for (std::size_t j = 0; j < i; ++j) {
        const auto earlier = NetworkOf(ifs[j]);
        if (earlier && SameNetwork(*earlier, *theirs) && ifs[j].Name != ifs[i].Name &&
            ifs[j].IPAddress != ifs[i].IPAddress && SameNetwork(*theirs, mine)) {
          c.Warn("network.shared-network",
                 "the host-only adapters \"" + ifs[j].Name + "\" and \"" + ifs[i].Name +
                     "\" share the machine's network " + FormatNetwork(*theirs) +
                     ": Windows may send the machine's traffic through the other one",
                 "Give the one the machine does not use another network in VirtualBox's Host Network Manager "
                 "(File > Host Network Manager).");
        }
      }
      if (SameNetwork(*theirs, mine)) {
        // "Up", "Down" or "Unknown"; a translated VirtualBox writes its own word.
        if (ifs[i].Status == "Down") {
          c.Fail("network.adapter-down",
                 "the host-only adapter \"" + ifs[i].Name + "\" of the machine's network " + FormatNetwork(mine) +
                     " is " + ifs[i].Status + ": the machine gets no address and start.sh fails",
                 "Enable \"" + ifs[i].Name +
                     "\" in Windows' Network Connections (ncpa.cpl); if it stays down, repair VirtualBox's "
                     "installation.");
        } else if (!ready) {
          ready = true;
          c.Ok("network.ready",
               FormatNetwork(mine) + ": the host-only adapter \"" + ifs[i].Name + "\" is ready for it");
          CheckDhcp(f, VBoxManageToAsk(f).value_or("VBoxManage.exe"), ifs[i], mine, &c);
        }
      } else if (Overlap(*theirs, mine)) {
        c.Warn("network.adapter-overlap",
               "the host-only adapter \"" + ifs[i].Name + "\" has the network " + FormatNetwork(*theirs) +
                   ", which overlaps " + FormatNetwork(mine),
               "Remove that adapter in VirtualBox's Host Network Manager, or choose another host_cidr.");
      }
    }
    // The adapters VirtualBox's settings of the machine name.
    for (const auto& [key, value] : info_values) {
      if (!key.starts_with("hostonlyadapter") || value.empty() || names.count(value) != 0) continue;
      c.Warn("network.adapter-gone",
             "the machine's host-only adapter \"" + value + "\" no longer exists",
             "Start Docker Toolbox and allow the change Windows asks for: docker-machine gives the machine a new "
             "adapter for " + FormatNetwork(mine) + ".");
    }
    if (!ready && c.findings.empty()) {
      c.Ok("network.free", FormatNetwork(mine) + " is free; docker-machine creates its host-only adapter");
    }
  }
  if (c.findings.empty()) c.Ok("network.ok", FormatNetwork(mine) + " overlaps no other adapter's network");
  return c;
}

Check CheckProxy(const Facts& f) {
  Check c{"Proxy", {}, {}};
  std::vector<Setting> proxies;
  for (const char* name : {"HTTP_PROXY", "HTTPS_PROXY"}) {
    if (auto s = LookUp(f, name); s && !s->value.empty()) proxies.push_back(*s);
  }
  // start.sh gives a new machine's Docker engine the proxy of its creation
  // (--engine-env); later changes do not reach it.
  if (const auto machine = Machine(f)) {
    const std::string& name = f.settings.Machine.Name;
    const std::string provision = ", then run docker-machine provision " + name + ".";
    for (const char* var : {"HTTP_PROXY", "HTTPS_PROXY"}) {
      const auto now = LookUp(f, var);
      const bool set = now && !now->value.empty();
      std::string recorded;
      const bool has = EngineEnvValue(machine->EngineEnv, var, &recorded) && !recorded.empty();
      if (set && !has) {
        c.Warn("proxy.not-recorded",
               std::string(var) + " is set (" + (now->from_config ? "quayshell.yml" : "environment") +
                   "), but the machine \"" + name +
                   "\" was made without it: docker pull and docker build inside it bypass the proxy",
               "Add \"" + std::string(var) + "=<its value>\" to HostOptions.EngineOptions.Env in " +
                   MachineConfigPath(f) + provision);
      } else if (set && has && recorded != now->value) {
        c.Warn("proxy.stale",
               "the machine \"" + name + "\" uses the proxy " + std::string(var) + "=" +
                   nomadkit::MaskSecretsInText(recorded) + " of its creation, not the current " +
                   nomadkit::MaskSecretsInText(now->value),
               "Change " + std::string(var) + " in HostOptions.EngineOptions.Env of " + MachineConfigPath(f) +
                   " to the current value" + provision);
      } else if (!set && has) {
        c.Warn("proxy.stale",
               "the machine \"" + name + "\" still uses the proxy " + std::string(var) + "=" +
                   nomadkit::MaskSecretsInText(recorded) + " of its creation, and none is set now",
               "Remove " + std::string(var) + " from HostOptions.EngineOptions.Env in " + MachineConfigPath(f) +
                   provision);
      }
    }
  }
  if (!c.findings.empty()) return c;
  if (proxies.empty()) {
    c.Ok("proxy.none", "no proxy set");
    return c;
  }
  std::string names;
  for (const Setting& s : proxies) {
    if (!names.empty()) names += " and ";
    names += s.name + (s.from_config ? " (quayshell.yml)" : " (environment)");
  }
  const auto net = ParseCidr(f.settings.Machine.HostCIDR);
  const auto no_proxy = LookUp(f, "NO_PROXY");
  if (net && no_proxy && NoProxyCovers(no_proxy->value, *net)) {
    c.Ok("proxy.ok", names + " set; NO_PROXY covers the machine's network " + FormatNetwork(*net));
  } else {
    // start.sh runs docker-machine env --no-proxy, which adds the machine's
    // address to NO_PROXY in the shell.
    c.Ok("proxy.ok", names + " set; start.sh adds the machine's address to NO_PROXY");
  }
  return c;
}

Check CheckVirtualization(const Facts& f) {
  Check c{"Virtualization", {}, {}};
  const bool hypervisor = f.hypervisor == Tristate::kYes;
  Tristate firmware = f.firmware;
  // Under a hypervisor the system reports the feature as the hypervisor
  // passes it on, not as the firmware set it.
  if (hypervisor && firmware == Tristate::kNo) firmware = Tristate::kUnknown;
  switch (firmware) {
    case Tristate::kNo:
      c.Fail("virtualization.firmware-off", "hardware virtualization is disabled in the firmware",
             "Enable Intel VT-x or AMD-V (also called SVM) in the computer's BIOS or UEFI setup.");
      break;
    case Tristate::kYes: c.Ok("virtualization.firmware-on", "enabled in the firmware"); break;
    case Tristate::kUnknown:
      c.Ok("virtualization.firmware-unknown", hypervisor ? "the firmware setting cannot be read while a hypervisor runs"
                                                         : "the firmware setting is unknown on this Windows");
      break;
  }
  const bool integrity = f.RegistryNumber(kMemoryIntegrityKey, "Enabled").value_or(0) == 1;
  const bool vbs = f.RegistryNumber(kDeviceGuardKey, "EnableVirtualizationBasedSecurity").value_or(0) == 1;
  // Inside a virtual machine the hypervisor bit says only that the host
  // runs one; Hyper-V's switch here changes nothing there.
  if (GuestOfHypervisor(f) && !integrity && !vbs) {
    const std::string what = "Windows runs in a virtual machine (" + f.hypervisor_vendor + ")";
    if (f.firmware == Tristate::kYes) {
      c.Ok("virtualization.guest", what + " that passes hardware virtualization on");
    } else {
      c.Warn("virtualization.guest",
             what + ": VirtualBox's machine starts only where its host passes VT-x or AMD-V on",
             "Turn on nested virtualization for this virtual machine on its host (VMware: \"Virtualize Intel "
             "VT-x/EPT or AMD-V/RVI\"; Hyper-V: Set-VMProcessor -ExposeVirtualizationExtensions $true).");
    }
    return c;
  }
  if (!hypervisor && !integrity && !vbs) return c;
  std::string what = hypervisor  ? "a hypervisor already runs (Hyper-V, WSL 2 or a virtual machine)"
                     : integrity ? "memory integrity (core isolation) is on, which runs Windows under Hyper-V"
                                 : "virtualization-based security is on, which runs Windows under Hyper-V";
  if (hypervisor && integrity) what += " and memory integrity (core isolation) is on";
  const std::string off =
      integrity ? "turn memory integrity off (Windows Security > Device security > Core isolation), then restart"
                : "turn Hyper-V off: bcdedit /set hypervisorlaunchtype off as administrator, then restart";
  std::optional<VBoxVersion> version;
  if (const auto manage = VBoxManageToAsk(f)) {
    if (const ProgramRun* run = f.Ran(*manage, {"--version"}); run != nullptr && run->ok()) {
      version = ParseVBoxVersion(run->out);
    }
  }
  if (version && version->major < 6) {
    c.Fail("virtualization.hypervisor-old-virtualbox",
           what + "; VirtualBox " + version->text + " cannot run beside it (before 6.0): the machine does not start",
           "Install VirtualBox 6.1 (https://www.virtualbox.org), or " + off + ".");
  } else if (version) {
    c.Warn("virtualization.hypervisor-slow",
           what + "; VirtualBox " + version->text +
               " runs beside it only through Hyper-V, much slower, and the machine may need long to start",
           "For full speed " + off + ".");
  } else {
    c.Warn("virtualization.hypervisor",
           what + "; VirtualBox before 6.0 cannot run beside it, 6.x runs slowly",
           "Use VirtualBox 6.1, or " + off + ".");
  }
  return c;
}

}  // namespace doctor
