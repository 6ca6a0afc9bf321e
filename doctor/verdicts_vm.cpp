// The Docker machine itself: docker-machine's view of it, the VirtualBox
// machine behind it, and its TLS certificates.
#include <algorithm>
#include <map>

#include "doctor/certificate.h"
#include "doctor/cidr.h"
#include "doctor/machine_name.h"
#include "doctor/machine_paths.h"
#include "doctor/vbox_log.h"
#include "doctor/vbox_output.h"
#include "doctor/verdicts.h"
#include "doctor/views.h"
#include "nomadkit/proc/cmdline.h"
#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/utl/file.h"

namespace doctor {
namespace {

// The commands the user is told to run are written as they are run.
using nomadkit::proc::QuoteArg;
using nomadkit::utl::PathJoin;

// The root folder a recorded storage path belongs to: D:\old\data\storage
// gives D:\old.
std::string RootOfStorage(std::string_view storage) {
  std::string s(storage);
  while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  for (int i = 0; i < 2; ++i) s = FolderOf(s);
  return s;
}

}  // namespace

Check CheckDockerMachine(const Facts& f) {
  Check c{"Docker machine", {}, {}};
  const std::string program = DockerMachinePath(f);
  const std::string& name = f.settings.Machine.Name;
  if (!f.IsFile(program)) {
    c.Ok("machine.not-checked", "not checked: docker-machine.exe is missing (see Layout)");
    return c;
  }
  const ProgramRun* version = f.Ran(program, {"version"});
  if (version == nullptr || !version->ok()) {
    c.Fail("machine.version-failed",
           "docker-machine version failed: " + (version ? version->failure : std::string("not run")),
           "Copy docker-machine.exe from Docker Toolbox again.");
    return c;
  }
  const std::string config = MachineConfigPath(f);
  if (!f.IsFile(config)) {
    // docker-machine create copies the image from the cache; without one it
    // downloads it from GitHub.
    const std::string head = FirstLine(version->out) + "; no machine \"" + name + "\" yet: ";
    if (!DockerMachineTakesName(name)) {
      c.Fail("machine.name-refused",
             head + "docker-machine creates none of that name, and start.sh fails with \"Invalid hostname "
                    "specified. Allowed hostname chars are: 0-9a-zA-Z . -\"",
             "Name the machine with letters, digits, '.' and '-' only, beginning with a letter or digit: "
             "app.machine.name in quayshell.yml.");
      return c;
    }
    // docker-machine's checks before a create, which VIRTUALBOX_NO_VTX_CHECK
    // skips: 0.16.1 reads AMD's virtualization flag wrongly and refuses every
    // AMD processor; every version refuses where Hyper-V runs.
    const auto skip = LookUp(f, "VIRTUALBOX_NO_VTX_CHECK");
    if (!skip || skip->value.empty()) {
      const std::string skip_it = "add to env in quayshell.yml: VIRTUALBOX_NO_VTX_CHECK: '1'";
      if (FirstLine(version->out).find(" 0.16.1,") != std::string::npos && f.processor_vendor == "AuthenticAMD") {
        c.Fail("machine.amd-vtx-check",
               head + "docker-machine 0.16.1 tests AMD processors wrongly, and its create refuses with \"This computer "
                      "doesn't have VT-X/AMD-v enabled. Enabling it in the BIOS is mandatory\"",
               "Put docker-machine 0.16.2 into " + f.root.AppPath + ", or " + skip_it + ".");
      }
      if (f.hypervisor == Tristate::kYes && f.IsFile(HyperVServicePath(f))) {
        const auto vbox = VirtualBoxVersion(f);
        c.Fail("machine.hyperv-check",
               head + "Hyper-V runs, and docker-machine's create refuses with \"This computer is running Hyper-V. "
                      "VirtualBox won't boot a 64bits VM when Hyper-V is activated\"",
               vbox && vbox->major < 6
                   ? "Turn Hyper-V off: bcdedit /set hypervisorlaunchtype off as administrator, then restart "
                     "(VirtualBox " + vbox->text + " cannot run beside it)."
                   : "VirtualBox 6 runs beside Hyper-V (slowly): " + skip_it +
                         "; or turn Hyper-V off: bcdedit /set hypervisorlaunchtype off as administrator, then restart.");
      }
      if (!c.findings.empty()) return c;
    }
    if (f.IsFile(CachedIsoPath(f))) {
      c.Ok("machine.none", head + "start.sh creates it from " + CachedIsoPath(f));
    } else if (f.IsFile(AppIsoPath(f))) {
      c.Ok("machine.image-seeded",
           head + "the launcher copies " + AppIsoPath(f) + " into the cache, and start.sh creates it from there");
    } else {
      c.Warn("machine.image-download",
             head + "start.sh creates it, and with no boot2docker.iso in " + FolderOf(CachedIsoPath(f)) +
                 " or the application folder docker-machine downloads one from GitHub",
             "Put Docker Toolbox's boot2docker.iso into " + f.root.AppPath +
                 ", or start with a working connection to the internet.");
    }
    return c;
  }
  if (!Machine(f)) {
    c.Warn("machine.config-unreadable", "the machine's config.json cannot be read: " + f.machine_error,
           "Restore " + config + " from a backup; the machine's disk beside it is untouched.");
    return c;
  }
  const std::vector<RecordedPath> moved = MovedPaths(Machine(f)->Paths, StoragePath(f));
  if (!moved.empty()) {
    c.Fail("machine.moved",
           "the machine \"" + name + "\" was created in another place (" + moved.front().Value +
               "): the root folder has moved, or the USB stick has another drive letter",
           "Give the drive its old letter again (Disk Management), or move the root folder back to " +
               RootOfStorage(moved.front().Value) + ".");
    return c;
  }
  const ProgramRun* status = f.Ran(program, StatusArgs(f));
  if (status == nullptr || !status->ok()) {
    c.Warn("machine.status-failed",
           "docker-machine status " + name + " failed: " + (status ? status->failure : std::string("not run")),
           "Start Docker Toolbox once and read what start.sh says; the checks below name the usual causes.");
    return c;
  }
  c.Ok("machine.status", "machine \"" + name + "\": " + FirstLine(status->out));
  return c;
}

namespace {

// The fix of a start that failed, by what the logs point at.
std::string StartFailureFix(const Facts& f, StartFailure failure, std::string_view vbox_log, const std::string& vm,
                            const std::string& logs) {
  const std::string hyperv_off = "turn Hyper-V off: bcdedit /set hypervisorlaunchtype off as administrator, then "
                                 "restart";
  const std::string nested = "Windows runs in a virtual machine (" + f.hypervisor_vendor +
                             "): turn on nested virtualization for it on its host (VMware: \"Virtualize Intel VT-x/EPT "
                             "or AMD-V/RVI\"; Hyper-V: Set-VMProcessor -ExposeVirtualizationExtensions $true).";
  const bool guest = GuestOfHypervisor(f);
  switch (failure) {
    case StartFailure::kVirtualization:
      if (guest) return nested;
      return "Enable Intel VT-x or AMD-V (also called SVM) in the computer's BIOS or UEFI setup.";
    case StartFailure::kVtxNotEnabled:
      return "The firmware left VT-x switched off and locked: enable Intel Virtualization Technology in the BIOS or "
             "UEFI setup, save, and switch the computer off completely once.";
    case StartFailure::kVtxWithTxt:
      return "Turn Intel TXT (Trusted Execution Technology) off in the BIOS or UEFI setup, or enable VT-x together "
             "with it there.";
    case StartFailure::kUnsupportedCpu:
      return "This VirtualBox does not know the processor: install the newest VirtualBox 6.1 "
             "(https://www.virtualbox.org).";
    case StartFailure::kHyperVNoPlatform:
      if (guest) return nested;
      return "Hyper-V holds VT-x: turn on the Windows Hypervisor Platform (optionalfeatures.exe), then restart; or " +
             hyperv_off + ".";
    case StartFailure::kHyperVRawMode:
      return "VirtualBox 5.2 cannot run beside Hyper-V: install VirtualBox 6.1 (https://www.virtualbox.org) and turn "
             "on the Windows Hypervisor Platform (optionalfeatures.exe), or " + hyperv_off + ".";
    case StartFailure::kHypervisor:
      if (guest) return nested;
      return "Another hypervisor holds VT-x: close VMware's or another program's virtual machines, or " + hyperv_off +
             ".";
    case StartFailure::kDriverStopped: {
      const std::string driver = SupportDriverOf(VirtualBoxVersion(f));
      return "Start VirtualBox's support driver as administrator: sc.exe start " +
             (driver.empty() ? std::string("VBoxSup (VBoxDrv for VirtualBox up to 6.1.32)") : driver) +
             "; if it does not start, reinstall VirtualBox (its installer run as administrator).";
    }
    case StartFailure::kDriver:
      return "Restart Windows; if the machine still dies, reinstall VirtualBox (its installer run as administrator).";
    case StartFailure::kHardening:
      return "Let the antivirus program allow VirtualBox (or uninstall it), then reinstall VirtualBox.";
    case StartFailure::kNetworkFilter: {
      const std::string adapter = AdapterWithoutFilter(vbox_log);
      return "In Network Connections (ncpa.cpl), open the properties of the adapter \"" +
             (adapter.empty() ? std::string("VirtualBox Host-Only Ethernet Adapter") : adapter) +
             "\" and tick \"VirtualBox NDIS6 Bridged Networking Driver\"; if it is not listed, repair VirtualBox's "
             "installation.";
    }
    case StartFailure::kNone:
    case StartFailure::kOther:
      break;
  }
  return "Start \"" + vm + "\" once in VirtualBox Manager to see the whole message; the log is " +
         PathJoin({logs, "VBox.log"}) + ".";
}

// "D:\a\b" and "E:\a\b": the same path on another drive letter.
bool OnlyTheDriveDiffers(const std::string& a, const std::string& b) {
  return a.size() == b.size() && a.size() > 2 && a[1] == ':' && b[1] == ':' &&
         nomadkit::sys::EqualFold(std::string_view(a).substr(1), std::string_view(b).substr(1)) &&
         !nomadkit::sys::EqualFold(a.substr(0, 1), b.substr(0, 1));
}

// VMState values of "showvminfo --machinereadable" that are neither a
// machine at rest nor a running one: VirtualBox is in the middle of a change.
bool IsTransitional(std::string_view state) {
  for (std::string_view busy :
       {"starting", "stopping", "saving", "restoring", "teleporting", "teleportingin", "teleportingpausedvm",
        "livesnapshotting", "onlinesnapshotting", "snapshotting", "restoringsnapshot", "deletingsnapshot",
        "deletingsnapshotlive", "deletingsnapshotlivepaused", "settingup", "faulttolerantsyncing"}) {
    if (state == busy) return true;
  }
  return false;
}

}  // namespace

Check CheckVirtualBoxVm(const Facts& f) {
  Check c{"VirtualBox VM", {}, {}};
  const auto manage = VBoxManageToAsk(f);
  if (manage) {
    // Each version installs its driver under its own name; an update leaves
    // the other name's service behind, stopped. With the version unknown, a
    // stopped driver matters only when none runs, and the fix names it.
    const std::string expected = SupportDriverOf(VirtualBoxVersion(f));
    bool any_running = false;
    std::string first_stopped;
    for (const char* driver : kVirtualBoxDrivers) {
      any_running = any_running || f.Service(driver) == ServiceState::kRunning;
      if (first_stopped.empty() && f.Service(driver) == ServiceState::kStopped) first_stopped = driver;
    }
    const std::string stopped = !expected.empty() ? (f.Service(expected) == ServiceState::kStopped ? expected : "")
                                : !any_running    ? first_stopped
                                                  : "";
    if (!stopped.empty()) {
      c.Fail("vm.driver-stopped",
             "VirtualBox's support driver " + stopped + " is not running: no machine can start",
             "Start it as administrator: sc.exe start " + stopped +
                 "; if it does not start, restart Windows, then reinstall VirtualBox (its installer run as "
                 "administrator).");
    }
  }
  const std::string vm = VmName(f);
  if (!f.IsFile(MachineConfigPath(f))) {
    // start.sh creates a machine only when VirtualBox has none of the name.
    if (manage && VmRegistered(f)) {
      const ProgramRun* info = f.Ran(*manage, ShowVmInfoArgs(f));
      const auto values = info != nullptr && info->ok() ? ParseMachineReadable(info->out)
                                                        : std::map<std::string, std::string>{};
      const auto cfg = values.find("CfgFile");
      c.Fail("vm.name-taken",
             "VirtualBox already has a machine named \"" + vm + "\"" +
                 (cfg == values.end() ? std::string() : " (its settings are in " + cfg->second + ")") +
                 ", but the root folder has no machine: start.sh does not create one, and docker-machine start fails "
                 "with \"Host does not exist\"",
             "Give the root folder's machine another name: app.machine.name in quayshell.yml (such as \"" + vm +
                 "-2\").");
      return c;
    }
    if (c.findings.empty()) c.Ok("vm.none", "no machine yet");
    return c;
  }
  if (!manage) {
    c.Ok("vm.not-checked", "not checked: VBoxManage.exe not found (see VirtualBox)");
    return c;
  }
  const std::string vbox_file = DefaultVboxFile(f);
  const std::string registervm = QuoteArg(*manage) + " registervm " + QuoteArg(vbox_file);
  const ProgramRun* list = f.Ran(*manage, {"list", "vms"});
  if (list == nullptr || !list->ok()) {
    c.Warn("vm.list-failed", "VBoxManage list vms failed: " + (list ? list->failure : std::string("not run")),
           "Repair or reinstall VirtualBox.");
    return c;
  }
  if (!VmRegistered(f)) {
    // A machine VirtualBox cannot read is listed by its UUID only; that
    // UUID blocks registering the settings file again.
    const std::string* xml = f.Bytes(vbox_file);
    const std::string uuid = xml ? VboxFileUuid(*xml) : "";
    for (const RegisteredVm& other : InaccessibleVms(f)) {
      const ProgramRun* shown = f.Ran(*manage, ShowInaccessibleArgs(other));
      const std::string recorded = shown ? LabelledValue(shown->out, "Config file:") : "";
      const bool same_file = !recorded.empty() && nomadkit::sys::EqualFold(recorded, vbox_file);
      if (!nomadkit::sys::EqualFold(other.uuid, uuid) && !same_file && !OnlyTheDriveDiffers(recorded, vbox_file)) {
        continue;
      }
      const std::string again = QuoteArg(*manage) + " unregistervm " + other.uuid + ", then " + registervm;
      if (OnlyTheDriveDiffers(recorded, vbox_file)) {
        c.Fail("vm.inaccessible",
               "VirtualBox cannot read the machine \"" + vm + "\" {" + other.uuid + "}: it looks for it at " +
                   recorded + ", on the drive " + recorded.substr(0, 2) + " the root folder had then",
               "Give the drive its old letter " + recorded.substr(0, 2) +
                   " again (Disk Management), or let VirtualBox find it here (its files are kept): " + again);
      } else if (same_file && !uuid.empty() && !nomadkit::sys::EqualFold(other.uuid, uuid)) {
        c.Fail("vm.uuid-mismatch",
               "VirtualBox knows the machine \"" + vm + "\" as {" + other.uuid + "}, but its settings file " +
                   vbox_file + " holds {" + uuid + "}: VirtualBox refuses to read it (\"Machine UUID {" + uuid +
                   "} ... doesn't match its UUID {" + other.uuid + "} in the registry file\")",
               "Let VirtualBox read the file anew (its files are kept): " + again);
      } else {
        c.Fail("vm.inaccessible",
               "VirtualBox cannot read the machine \"" + vm + "\" {" + other.uuid + "}" +
                   (recorded.empty() ? std::string() : " at " + recorded) +
                   ": it lists it as inaccessible, and registervm fails while it holds that UUID",
               "Let VirtualBox find it here (its files are kept): " + again);
      }
      return c;
    }
    // Re-registering keeps the machine's disk and settings; removing the
    // machine would delete them.
    if (f.IsFile(vbox_file)) {
      c.Fail("vm.not-registered",
             "VirtualBox no longer knows the machine \"" + vm + "\"; its settings are still in " + vbox_file,
             "Register it again: " + registervm);
    } else if (f.IsFile(vbox_file + "-prev")) {
      c.Fail("vm.vbox-file-missing",
             "VirtualBox no longer knows the machine \"" + vm + "\", and " + vbox_file +
                 " is missing; VirtualBox's previous copy " + vbox_file + "-prev is there",
             "Copy " + vbox_file + "-prev to " + vbox_file + ", then run " + registervm);
    } else {
      c.Fail("vm.vbox-file-missing",
             "VirtualBox no longer knows the machine \"" + vm + "\", and its settings file " + vbox_file +
                 " is missing",
             "Restore " + vbox_file + " from a backup, then run " + registervm +
                 "; the disk disk.vmdk beside it is untouched.");
    }
    return c;
  }
  const ProgramRun* info = f.Ran(*manage, ShowVmInfoArgs(f));
  if (info == nullptr || !info->ok()) {
    c.Warn("vm.info-failed",
           "VBoxManage showvminfo " + vm + " failed: " + (info ? info->failure : std::string("not run")),
           "Open VirtualBox Manager and read what it says about \"" + vm + "\".");
    return c;
  }
  const auto values = ParseMachineReadable(info->out);
  const auto value = [&](const char* key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  };
  const std::string cfg = value("CfgFile");
  if (!cfg.empty() && !IsWithin(cfg, MachineDir(f))) {
    const std::string rename = QuoteArg(*manage) + " modifyvm " +
                               (value("UUID").empty() ? QuoteArg(vm) : value("UUID")) + " --name " +
                               QuoteArg(vm + "-other");
    c.Fail("vm.name-taken",
           "another VirtualBox machine holds the name \"" + vm + "\": its settings are in " + cfg,
           f.IsFile(vbox_file) ? "Rename that machine (" + rename + "), then run " + registervm
                               : "Rename that machine: " + rename);
    return c;
  }
  const std::string state = value("VMState");
  const std::string logs = VmLogsFolder(f);
  const std::string* vbox_log = f.Bytes(PathJoin({logs, "VBox.log"}));
  const std::string* hardening_log = f.Bytes(PathJoin({logs, "VBoxHardening.log"}));
  const std::string_view vbox_text = vbox_log ? std::string_view(*vbox_log) : std::string_view();
  const std::string_view hardening_text = hardening_log ? std::string_view(*hardening_log) : std::string_view();
  const bool crashed = state == "aborted" || state == "aborted-saved";
  const bool at_rest = state.empty() || state == "poweroff" || state == "saved" || state == "teleported";
  const bool failed_start = crashed || (at_rest && (PowerUpFailed(vbox_text) || HardeningStopped(hardening_text)));
  if (failed_start) {
    const std::vector<std::string> errors = LastErrorLines(vbox_text);
    const std::vector<std::string> hardening = LastErrorLines(hardening_text);
    const bool from_hardening = HardeningStopped(hardening_text) && !hardening.empty();
    const std::string& line = from_hardening ? hardening.front() : !errors.empty() ? errors.back() : state;
    const std::string where = from_hardening ? "VBoxHardening.log" : !errors.empty() ? "VBox.log" : "VMState";
    c.Fail("vm.start-failed", "the machine \"" + vm + "\" died while it started (" + where + ": " + line + ")",
           StartFailureFix(f, ClassifyStartFailure(vbox_text, hardening_text), vbox_text, vm, logs));
    return c;
  }
  // A session holds the machine while a process has it open: VirtualBox
  // Manager's window, or a VBoxHeadless left behind.
  const std::string session = !value("SessionName").empty() ? value("SessionName") : value("SessionType");
  if (!session.empty() && at_rest) {
    c.Fail("vm.locked",
           "the machine \"" + vm + "\" is " + state + " but held by another session (" + session +
               "): docker-machine start fails with \"is already locked for a session\"",
           session.starts_with("GUI")
               ? "Close the machine's window in VirtualBox Manager, then start again."
               : "End the VBoxHeadless.exe that holds it (Task Manager, Details), or restart Windows.");
    return c;
  }
  // Boot2Docker mounts the machine's shared folders; docker's bind mounts
  // of other folders come up empty inside it.
  std::vector<std::string> shared;
  for (const auto& [key, path] : values) {
    if (!key.starts_with("SharedFolderPathMachineMapping")) continue;
    std::string host = path;
    if (host.starts_with("\\\\?\\")) host.erase(0, 4);
    shared.push_back(host);
  }
  const std::string& root = f.root.RootPath;
  if (!shared.empty() && std::none_of(shared.begin(), shared.end(), [&](const std::string& s) {
        return IsWithin(root, s);
      })) {
    std::string name = nomadkit::sys::AsciiLowered(root.substr(0, 1));
    const std::string rest = nomadkit::sys::ToSlash(root.size() > 3 ? root.substr(3) : std::string());
    name += rest.empty() ? "" : "/" + rest;
    c.Warn("vm.shared-folders",
           "the machine shares only " + shared.front() + (shared.size() > 1 ? " and others" : "") + ", not " + root +
               ": docker's bind mounts of folders there come up empty",
           "While the machine is stopped, share the root folder too: " + QuoteArg(*manage) + " sharedfolder add " +
               QuoteArg(vm) + " --name " + QuoteArg(name) + " --hostpath " + QuoteArg(root) + " --automount");
  }
  if (state == "gurumeditation") {
    c.Fail("vm.guru-meditation",
           "the machine \"" + vm + "\" has stopped on a fatal error (Guru Meditation); the log is " +
               PathJoin({logs, "VBox.log"}),
           "Switch it off: " + QuoteArg(*manage) + " controlvm " + QuoteArg(vm) + " poweroff, then start again.");
  } else if (state == "paused") {
    c.Warn("vm.paused", "the machine \"" + vm + "\" is paused: docker commands wait for it",
           "Resume it: " + QuoteArg(*manage) + " controlvm " + QuoteArg(vm) + " resume");
  } else if (IsTransitional(state)) {
    c.Warn("vm.busy", "VirtualBox is busy with the machine \"" + vm + "\" (" + state + ")",
           "Wait until it is done and run the doctor again; if it stays " + state +
               ", end VBoxHeadless.exe in Task Manager or restart Windows.");
  } else if (!at_rest && state != "running") {
    c.Warn("vm.state-unknown", "the machine \"" + vm + "\" is in the state \"" + state + "\"",
           "Open VirtualBox Manager and read what it says about \"" + vm + "\".");
  }
  if (c.findings.empty()) {
    c.Ok("vm.ok", "VirtualBox knows the machine \"" + vm + "\"" + (state.empty() ? "" : " (" + state + ")"));
  }
  return c;
}

Check CheckCertificates(const Facts& f) {
  Check c{"Certificates", {}, {}};
  const auto machine = Machine(f);
  if (!machine) {
    c.Ok("certs.not-checked", "not checked: no machine yet");
    return c;
  }
  const std::string& name = f.settings.Machine.Name;
  const std::vector<std::string> paths = CertificatePaths(f);
  const auto ip = ParseIpv4(machine->IPAddress);
  std::int64_t earliest = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const bool server = i == paths.size() - 1;
    const std::string fix = server ? "Run docker-machine regenerate-certs -f " + name + "."
                                   : "Run docker-machine regenerate-certs --client-certs -f " + name + ".";
    const std::string* pem = f.Bytes(paths[i]);
    if (pem == nullptr) continue;
    auto [cert, err] = ParseCertificatePem(*pem);
    if (err) {
      c.Warn("certs.unreadable", paths[i] + ": " + err.message(), fix);
      continue;
    }
    if (f.now > cert.not_after) {
      c.Fail("certs.expired",
             paths[i] + " expired on " + FormatDate(cert.not_after) +
                 ": docker commands fail with \"x509: certificate has expired\"",
             fix);
    } else if (f.now < cert.not_before) {
      c.Warn("certs.not-yet-valid",
             paths[i] + " is valid only from " + FormatDate(cert.not_before) + ": the computer's clock is behind",
             "Set the computer's date and time right.");
    }
    if (earliest == 0 || cert.not_after < earliest) earliest = cert.not_after;
    if (server && ip && !cert.ip_addresses.empty() &&
        std::find(cert.ip_addresses.begin(), cert.ip_addresses.end(), *ip) == cert.ip_addresses.end()) {
      std::string made_for;
      for (std::uint32_t a : cert.ip_addresses) made_for += (made_for.empty() ? "" : ", ") + FormatIpv4(a);
      c.Fail("certs.other-address",
             paths[i] + " was made for " + made_for + ", but the machine's address is now " + machine->IPAddress +
                 ": docker commands fail with \"x509: certificate is valid for " + made_for + "\"",
             fix);
    }
  }
  // The server's certificate against each copy of the CA: docker-machine
  // checks the connection with the storage's, the docker client with the
  // machine folder's (DOCKER_CERT_PATH).
  if (const std::string* server_pem = f.Bytes(paths.back())) {
    for (const std::string& ca_path : {paths.front(), MachineCaPath(f)}) {
      const std::string* ca_pem = f.Bytes(ca_path);
      if (ca_pem == nullptr || SignedBy(*server_pem, *ca_pem) != Signed::kNo) continue;
      c.Fail("certs.unknown-authority",
             paths.back() + " is not signed by " + ca_path +
                 ": docker commands fail with \"x509: certificate signed by unknown authority\"",
             "Run docker-machine regenerate-certs -f " + name + ".");
    }
  }
  if (c.findings.empty()) {
    c.Ok("certs.ok", earliest == 0 ? std::string("no certificates yet")
                                   : "valid until " + FormatDate(earliest));
  }
  return c;
}

}  // namespace doctor
