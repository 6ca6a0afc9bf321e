// The machine around the root folder: VirtualBox, the host network, the
// proxy, virtualization and the Docker machine itself.
#include <algorithm>

#include "doctor/adapters.h"
#include "doctor/checks.h"
#include "doctor/cidr.h"
#include "doctor/cpu.h"
#include "doctor/hostonlyifs.h"
#include "doctor/machine_paths.h"
#include "doctor/no_proxy.h"
#include "doctor/registry.h"
#include "nomadkit/proc/exec.h"
#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/sys/env.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/utl/file.h"
#include "toolbox/machine_env.h"

namespace doctor {
namespace {

using nomadkit::sys::IsFile;
using nomadkit::utl::PathJoin;

// Runs program hidden, within the time limit, and hands back its output.
nomadkit::Result<std::string> Ask(const Context& ctx, const std::string& program,
                                  std::vector<std::string> args) {
  nomadkit::proc::CmdOptions options;
  options.Command = program;
  options.Args = std::move(args);
  options.HideWindow = true;
  options.TimeLimit = ctx.time_limit;
  auto [result, err] = nomadkit::proc::Cmd(options);
  if (err) {
    std::string text = err.message();
    if (!result.Stderr.empty()) text += ": " + result.Stderr.substr(0, result.Stderr.find('\n'));
    return {result.Stdout, nomadkit::Error(text)};
  }
  return {result.Stdout, {}};
}

std::string FirstLine(std::string_view text) {
  std::string line(text.substr(0, text.find('\n')));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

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

}  // namespace

std::optional<Setting> LookUp(const Context& ctx, std::string_view name) {
  for (const auto& [key, value] : ctx.root.Cfg.Common.Env) {
    if (nomadkit::sys::EqualFold(key, name)) return Setting{key, value, true};
  }
  std::string lower(name);
  for (char& ch : lower) ch = nomadkit::sys::AsciiLower(ch);
  // Windows matches names regardless of case; elsewhere http_proxy is the
  // usual spelling.
  for (const std::string& spelled : {std::string(name), lower}) {
    if (auto value = nomadkit::sys::GetEnv(spelled)) return Setting{spelled, *value, false};
  }
  return std::nullopt;
}

Check CheckVirtualBox(const Context& ctx, std::optional<VirtualBox>* found) {
  Check c{"VirtualBox", {}};
  // start.sh takes the first variable that is set and appends the file name
  // to it as it is.
  std::string dir;
  std::string via;
  for (const char* name : {"VBOX_MSI_INSTALL_PATH", "VBOX_INSTALL_PATH"}) {
    auto value = nomadkit::sys::GetEnv(name);
    if (!value || value->empty()) continue;
    dir = *value;
    via = name;
    if (dir.back() != '\\' && dir.back() != '/') {
      c.Fail(std::string(name) + " does not end with a backslash, so start.sh looks for " + dir + "VBoxManage.exe",
             "Add a backslash at the end of " + std::string(name) + ": " + dir + "\\");
      dir += "\\";
    }
    break;
  }
  if (via.empty()) {
    if (auto install = ReadMachineText("SOFTWARE\\Oracle\\VirtualBox", "InstallDir"); install && !install->empty()) {
      dir = *install;
      if (dir.back() != '\\') dir += "\\";
      via = "the registry";
      c.Warn("VirtualBox is installed in " + dir + ", but VBOX_MSI_INSTALL_PATH is not set, so start.sh does not find it",
             "Set VBOX_MSI_INSTALL_PATH to " + dir + " (with the backslash at the end) and open a new console.");
    }
  }
  if (via.empty()) {
    c.Fail("VirtualBox not found: neither VBOX_MSI_INSTALL_PATH, VBOX_INSTALL_PATH nor the registry names it",
           "Install VirtualBox (https://www.virtualbox.org), then start again from a new console.");
    return c;
  }
  const std::string manage = dir + "VBoxManage.exe";
  if (!IsFile(manage)) {
    c.Fail("no VBoxManage.exe in " + dir + " (from " + via + ")",
           "Repair or reinstall VirtualBox, or correct " + (via == "the registry" ? std::string("its installation") : via) + ".");
    return c;
  }
  auto [out, err] = Ask(ctx, manage, {"--version"});
  if (err) {
    c.Fail("VBoxManage.exe --version failed: " + err.message(), "Repair or reinstall VirtualBox.");
    return c;
  }
  *found = VirtualBox{manage, via};
  c.Ok("VirtualBox " + FirstLine(out) + " (found through " + via + ")");
  return c;
}

Check CheckHostNetwork(const Context& ctx, const std::optional<VirtualBox>& vbox) {
  Check c{"Host network", {}};
  const std::string& cidr = ctx.settings.Machine.HostCIDR;
  const auto net = ParseCidr(cidr);
  if (!net) {
    c.Fail("host_cidr \"" + cidr + "\" is not an IPv4 network such as 192.168.99.1/24",
           "Correct app.machine.host_cidr in quayshell.yml.");
    return c;
  }
  const std::vector<Adapter> adapters = ListAdapters();
  std::vector<Adapter> others;
  for (const Adapter& a : adapters) {
    if (!IsVirtualBoxHostOnly(a)) others.push_back(a);
  }
  for (const Adapter& a : others) {
    for (const Ipv4Net& n : a.networks) {
      if (!Overlap(n, *net)) continue;
      const std::string free = FreeNetwork(adapters);
      c.Fail(FormatNetwork(*net) + " overlaps the network " + FormatNetwork(n) + " of the adapter \"" + a.name + "\"",
             free.empty() ? "Choose another app.machine.host_cidr in quayshell.yml."
                          : "Choose another app.machine.host_cidr in quayshell.yml, for example " + free + ".");
    }
  }
  if (vbox) {
    auto [out, err] = Ask(ctx, vbox->manage, {"list", "hostonlyifs"});
    if (err) {
      c.Warn("VBoxManage list hostonlyifs failed: " + err.message(), "Repair or reinstall VirtualBox.");
    } else {
      bool exists = false;
      for (const HostOnlyIf& h : ParseHostOnlyIfs(out)) {
        auto ip = ParseIpv4(h.IPAddress);
        auto mask = ParseIpv4(h.NetworkMask);
        auto prefix = mask ? PrefixOfMask(*mask) : std::nullopt;
        if (!ip || !prefix) continue;
        const Ipv4Net theirs{*ip, *prefix};
        if (theirs.Network() == net->Network() && theirs.prefix == net->prefix) {
          exists = true;
          c.Ok(FormatNetwork(*net) + ": the host-only adapter \"" + h.Name + "\" is ready for it");
        } else if (Overlap(theirs, *net)) {
          c.Warn("the host-only adapter \"" + h.Name + "\" has the network " + FormatNetwork(theirs) +
                     ", which overlaps " + FormatNetwork(*net),
                 "Remove that adapter in VirtualBox's Host Network Manager, or choose another host_cidr.");
        }
      }
      if (!exists && c.findings.empty()) {
        c.Ok(FormatNetwork(*net) + " is free; docker-machine creates its host-only adapter");
      }
    }
  }
  if (c.findings.empty()) c.Ok(FormatNetwork(*net) + " overlaps no other adapter's network");
  return c;
}

Check CheckProxy(const Context& ctx) {
  Check c{"Proxy", {}};
  std::vector<Setting> proxies;
  for (const char* name : {"HTTP_PROXY", "HTTPS_PROXY"}) {
    if (auto s = LookUp(ctx, name); s && !s->value.empty()) proxies.push_back(*s);
  }
  if (proxies.empty()) {
    c.Ok("no proxy set");
    return c;
  }
  const auto net = ParseCidr(ctx.settings.Machine.HostCIDR);
  if (!net) {
    c.Ok("a proxy is set; NO_PROXY not checked (host_cidr is invalid)");
    return c;
  }
  const auto no_proxy = LookUp(ctx, "NO_PROXY");
  if (no_proxy && NoProxyCovers(no_proxy->value, *net)) {
    c.Ok("NO_PROXY covers the machine's network " + FormatNetwork(*net));
    return c;
  }
  // The values may hold a password: only the names are shown.
  std::string names;
  for (const Setting& s : proxies) {
    if (!names.empty()) names += " and ";
    names += s.name + (s.from_config ? " (quayshell.yml)" : " (environment)");
  }
  c.Fail(names + " set, but NO_PROXY does not cover the machine's network " + FormatNetwork(*net) +
             ": docker commands would go through the proxy and fail",
         "Add the network to NO_PROXY, for example in env of quayshell.yml: NO_PROXY: " + FormatNetwork(*net));
  return c;
}

Check CheckVirtualization() {
  Check c{"Virtualization", {}};
  const bool hypervisor = HypervisorPresent() == Tristate::kYes;
  Tristate firmware = VirtualizationEnabledInFirmware();
  // Under a hypervisor the system reports the feature as the hypervisor
  // passes it on, not as the firmware set it.
  if (hypervisor && firmware == Tristate::kNo) firmware = Tristate::kUnknown;
  switch (firmware) {
    case Tristate::kNo:
      c.Fail("hardware virtualization is disabled in the firmware",
             "Enable Intel VT-x or AMD-V (also called SVM) in the computer's BIOS or UEFI setup.");
      break;
    case Tristate::kYes: c.Ok("enabled in the firmware"); break;
    case Tristate::kUnknown:
      c.Ok(hypervisor ? "the firmware setting cannot be read while a hypervisor runs"
                      : "the firmware setting is unknown on this Windows");
      break;
  }
  if (hypervisor) {
    c.Warn("a hypervisor already runs (Hyper-V, WSL 2 or a virtual machine); VirtualBox before 6.0 cannot run beside it",
           "Use VirtualBox 6.1 or later, or turn Hyper-V off: bcdedit /set hypervisorlaunchtype off, then restart.");
  }
  return c;
}

Check CheckDockerMachine(const Context& ctx) {
  Check c{"Docker machine", {}};
  const std::string program = PathJoin({ctx.root.AppPath, "docker-machine.exe"});
  const std::string& name = ctx.settings.Machine.Name;
  if (!IsFile(program)) {
    c.Ok("not checked: docker-machine.exe is missing (see Layout)");
    return c;
  }
  auto [version, verr] = Ask(ctx, program, {"version"});
  if (verr) {
    c.Fail("docker-machine version failed: " + verr.message(), "Copy docker-machine.exe from Docker Toolbox again.");
    return c;
  }
  const std::string storage = ctx.StoragePath();
  const std::string machine_dir = PathJoin({storage, "machines", name});
  const std::string config = PathJoin({machine_dir, "config.json"});
  if (!IsFile(config)) {
    c.Ok(FirstLine(version) + "; no machine \"" + name + "\" yet: start.sh creates it");
    return c;
  }
  auto [json, rerr] = nomadkit::sys::ReadFile(config);
  auto [paths, perr] = rerr ? nomadkit::Result<std::vector<RecordedPath>>{{}, rerr} : MachinePaths(json);
  if (perr) {
    c.Warn("the machine's config.json cannot be read: " + perr.message(),
           "Remove the machine (docker-machine rm -f " + name + ") and let start.sh create it again.");
    return c;
  }
  const std::vector<RecordedPath> moved = MovedPaths(paths, storage);
  if (!moved.empty()) {
    c.Fail("the machine \"" + name + "\" was created in another place (" + moved.front().Value +
               "): the root folder has moved, or the USB stick has another drive letter",
           "Give the drive its old letter again (Disk Management), or remove the machine with docker-machine rm -f " +
               name + " and let start.sh create it anew.");
    return c;
  }
  // docker-machine finds the machine where the launcher tells it to.
  (void)nomadkit::sys::SetEnv("MACHINE_STORAGE_PATH", toolbox::StorageVariable(ctx.root.DataPath));
  auto [status, serr] = Ask(ctx, program, {"status", name});
  if (serr) {
    c.Warn("docker-machine status " + name + " failed: " + serr.message(),
           "Start Docker Toolbox once; if the machine stays broken, remove it with docker-machine rm -f " + name + ".");
    return c;
  }
  c.Ok("machine \"" + name + "\": " + FirstLine(status));
  return c;
}

}  // namespace doctor
