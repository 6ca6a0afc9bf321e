// The Docker machine itself: docker-machine's view of it, the VirtualBox
// machine behind it, and its TLS certificates.
#include <algorithm>

#include "doctor/certificate.h"
#include "doctor/cidr.h"
#include "doctor/machine_paths.h"
#include "doctor/vbox_log.h"
#include "doctor/vbox_output.h"
#include "doctor/verdicts.h"
#include "doctor/views.h"
#include "nomadkit/utl/file.h"

namespace doctor {
namespace {

using nomadkit::utl::PathJoin;

std::string FirstLine(std::string_view text) {
  std::string line(text.substr(0, text.find('\n')));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The root folder a recorded storage path belongs to: D:\old\data\storage
// gives D:\old.
std::string RootOfStorage(std::string_view storage) {
  std::string s(storage);
  while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  for (int i = 0; i < 2; ++i) s = FolderOf(s);
  return s;
}

std::string Quote(const std::string& path) { return "\"" + path + "\""; }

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
  const std::string* json = f.Bytes(config);
  const FileFact* file = f.File(config);
  auto [paths, perr] = json == nullptr
                           ? nomadkit::Result<std::vector<RecordedPath>>{{}, nomadkit::Error(file->read_error)}
                           : MachinePaths(*json);
  if (perr) {
    c.Warn("machine.config-unreadable", "the machine's config.json cannot be read: " + perr.message(),
           "Restore " + config + " from a backup; the machine's disk beside it is untouched.");
    return c;
  }
  const std::vector<RecordedPath> moved = MovedPaths(paths, StoragePath(f));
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

Check CheckVirtualBoxVm(const Facts& f) {
  Check c{"VirtualBox VM", {}, {}};
  const auto manage = VBoxManageToAsk(f);
  if (manage) {
    for (const char* driver : kVirtualBoxDrivers) {
      if (f.Service(driver) != ServiceState::kStopped) continue;
      c.Fail("vm.driver-stopped",
             std::string("VirtualBox's support driver ") + driver + " is not running: no machine can start",
             "Restart Windows; if the driver stays stopped, reinstall VirtualBox (its installer run as "
             "administrator).");
    }
  }
  if (!f.IsFile(MachineConfigPath(f))) {
    if (c.findings.empty()) c.Ok("vm.none", "no machine yet");
    return c;
  }
  if (!manage) {
    c.Ok("vm.not-checked", "not checked: VBoxManage.exe not found (see VirtualBox)");
    return c;
  }
  const std::string vm = VmName(f);
  const std::string vbox_file = DefaultVboxFile(f);
  const std::string registervm = Quote(*manage) + " registervm " + Quote(vbox_file);
  const ProgramRun* list = f.Ran(*manage, {"list", "vms"});
  if (list == nullptr || !list->ok()) {
    c.Warn("vm.list-failed", "VBoxManage list vms failed: " + (list ? list->failure : std::string("not run")),
           "Repair or reinstall VirtualBox.");
    return c;
  }
  if (!VmRegistered(f)) {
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
    const std::string rename = Quote(*manage) + " modifyvm " + (value("UUID").empty() ? Quote(vm) : value("UUID")) +
                               " --name " + Quote(vm + "-other");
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
  const std::vector<std::string> errors = vbox_log ? LastErrorLines(*vbox_log) : std::vector<std::string>{};
  const std::vector<std::string> hardening =
      hardening_log ? LastErrorLines(*hardening_log) : std::vector<std::string>{};
  const bool failed_start = state == "aborted" || (state != "running" && (!errors.empty() || !hardening.empty()));
  if (failed_start) {
    const std::string& line = !errors.empty() ? errors.back() : !hardening.empty() ? hardening.back() : state;
    const std::string where = !errors.empty() ? "VBox.log" : !hardening.empty() ? "VBoxHardening.log" : "VMState";
    std::string fix;
    switch (ClassifyStartFailure(errors, hardening)) {
      case StartFailure::kVirtualization:
        fix = "Enable Intel VT-x or AMD-V (also called SVM) in the computer's BIOS or UEFI setup.";
        break;
      case StartFailure::kHypervisor:
        fix = "Turn Hyper-V off: bcdedit /set hypervisorlaunchtype off as administrator, then restart.";
        break;
      case StartFailure::kDriver:
        fix = "Restart Windows; if the machine still dies, reinstall VirtualBox (its installer run as administrator).";
        break;
      case StartFailure::kHardening:
        fix = "Let the antivirus program allow VirtualBox (or uninstall it), then reinstall VirtualBox.";
        break;
      case StartFailure::kNone:
      case StartFailure::kOther:
        fix = "Start \"" + vm + "\" once in VirtualBox Manager to see the whole message; the log is " +
              PathJoin({logs, "VBox.log"}) + ".";
        break;
    }
    c.Fail("vm.start-failed", "the machine \"" + vm + "\" died while it started (" + where + ": " + line + ")", fix);
    return c;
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
  if (c.findings.empty()) {
    c.Ok("certs.ok", earliest == 0 ? std::string("no certificates yet")
                                   : "valid until " + FormatDate(earliest));
  }
  return c;
}

}  // namespace doctor
