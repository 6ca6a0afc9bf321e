#include "doctor/gather.h"

#include <ctime>

#include "nomadkit/sys/registry.h"
#include "doctor/code_page.h"
#include "doctor/views.h"
#include "nomadkit/proc/exec.h"
#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/sys/env.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/utl/file.h"

namespace doctor {
namespace {

using nomadkit::utl::PathJoin;

// A log's end is where a failed start writes; long logs are read from there.
constexpr std::size_t kReadLimit = 256 * 1024;

void Stat(Facts* f, const std::string& path) {
  if (f->files.count(path) != 0) return;
  FileFact fact;
  fact.file = nomadkit::sys::IsFile(path);
  fact.folder = !fact.file && nomadkit::sys::IsFolder(path);
  f->files[path] = fact;
}

void Read(Facts* f, const std::string& path) {
  Stat(f, path);
  FileFact& fact = f->files[path];
  if (!fact.file || fact.bytes || !fact.read_error.empty()) return;
  auto [bytes, err] = nomadkit::sys::ReadFile(path);
  if (err) {
    fact.read_error = err.message();
    return;
  }
  if (bytes.size() > kReadLimit) bytes.erase(0, bytes.size() - kReadLimit);
  fact.bytes = std::move(bytes);
}

// VBoxManage writes in the ANSI code page (its text converted to Windows'
// "current" page), docker-machine in UTF-8.
nomadkit::proc::TextEncoding EncodingOf(const std::string& program) {
  const std::string name = program.substr(program.find_last_of("\\/") + 1);
  return nomadkit::sys::EqualFold(name, "VBoxManage.exe") ? nomadkit::proc::TextEncoding::Ansi
                                                          : nomadkit::proc::TextEncoding::Utf8;
}

void Run(Facts* f, std::string_view check, std::chrono::milliseconds limit, const std::string& program,
         std::vector<std::string> args) {
  if (f->Ran(program, args) != nullptr) return;
  nomadkit::proc::CmdOptions options;
  options.Command = program;
  options.Args = args;
  options.HideWindow = true;
  options.TimeLimit = limit;
  options.Encoding = EncodingOf(program);
  auto [result, err] = nomadkit::proc::Cmd(options);
  ProgramRun run;
  run.check = std::string(check);
  run.program = program;
  run.args = std::move(args);
  run.exit_code = result.ExitCode;
  run.out = result.Stdout;
  run.err = result.Stderr;
  if (err) {
    run.failure = err.message();
    if (!result.Stderr.empty()) run.failure += ": " + result.Stderr.substr(0, result.Stderr.find('\n'));
    while (!run.failure.empty() && run.failure.back() == '\r') run.failure.pop_back();
  }
  f->runs.push_back(std::move(run));
}

void Text(Facts* f, const char* key, const char* name) {
  if (auto v = nomadkit::sys::ReadMachineText(key, name)) f->registry_texts[std::string(key) + "\\" + name] = *v;
}

void Number(Facts* f, const char* key, const char* name) {
  if (auto v = nomadkit::sys::ReadMachineNumber(key, name)) f->registry_numbers[std::string(key) + "\\" + name] = *v;
}

void GatherVirtualBox(Facts* f, std::chrono::milliseconds limit) {
  Text(f, kVirtualBoxKey, "InstallDir");
  for (const std::string& path : VBoxManageCandidates(*f)) Stat(f, path);
  const StartShVirtualBox v = VirtualBoxForStartSh(*f);
  if (!v.manage.empty()) Stat(f, v.manage);
  if (auto manage = VBoxManageToAsk(*f)) Run(f, "VirtualBox", limit, *manage, {"--version"});
}

void GatherMachineConfig(Facts* f) { Read(f, MachineConfigPath(*f)); }

void GatherProcessor(Facts* f) {
  f->hypervisor = HypervisorPresent();
  f->hypervisor_vendor = HypervisorVendor();
  f->hyperv_root = HyperVRootPartition();
  f->processor_vendor = ProcessorVendor();
}

}  // namespace

void GatherRoot(const std::string& root, Facts* f) {
  f->root = nomadkit::ReadRoot(root, "quayshell", &f->settings);
  for (const char* name : {"VBOX_MSI_INSTALL_PATH", "VBOX_INSTALL_PATH", "ProgramFiles", "HTTP_PROXY", "HTTPS_PROXY",
                           "NO_PROXY", "SystemRoot", "USERPROFILE", "VIRTUALBOX_NO_VTX_CHECK"}) {
    std::string lower(name);
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    // Windows matches names regardless of case; elsewhere http_proxy is the
    // usual spelling.
    for (const std::string& spelled : {std::string(name), lower}) {
      if (auto value = nomadkit::sys::GetEnv(spelled)) {
        std::string upper(name);
        for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        f->env[upper] = *value;
        break;
      }
    }
  }
  f->now = static_cast<std::int64_t>(std::time(nullptr));
}

void GatherFor(std::string_view check, std::chrono::milliseconds limit, Facts* f) {
  if (check == "Layout") {
    Read(f, InfoPath(*f));
    for (const std::string& path : LayoutPaths(*f)) Stat(f, path);
  } else if (check == "Root folder") {
    f->ansi_code_page = AnsiCodePageNumber();
    f->root_in_ansi = FitsAnsiCodePage(f->root.RootPath);
    if (auto profile = f->Env("USERPROFILE")) f->profile_in_ansi = FitsAnsiCodePage(*profile);
    auto [vol, err] = QueryVolume(f->root.RootPath);
    if (err) {
      f->volume_error = err.message();
    } else {
      f->volume = vol;
    }
  } else if (check == "VirtualBox") {
    GatherVirtualBox(f, limit);
  } else if (check == "Host network") {
    GatherVirtualBox(f, limit);
    GatherMachineConfig(f);
    f->adapters = ListAdapters();
    if (auto manage = VBoxManageToAsk(*f)) {
      Run(f, check, limit, *manage, {"list", "hostonlyifs"});
      Run(f, check, limit, *manage, {"list", "dhcpservers"});
      if (f->IsFile(MachineConfigPath(*f))) {
        Run(f, check, limit, *manage, {"list", "vms"});
        if (VmRegistered(*f)) Run(f, check, limit, *manage, ShowVmInfoArgs(*f));
      }
    }
  } else if (check == "Proxy") {
    GatherMachineConfig(f);
  } else if (check == "Virtualization") {
    GatherVirtualBox(f, limit);
    GatherProcessor(f);
    f->firmware = VirtualizationEnabledInFirmware();
    Number(f, kDeviceGuardKey, "EnableVirtualizationBasedSecurity");
    Number(f, kMemoryIntegrityKey, "Enabled");
  } else if (check == "Docker machine") {
    const std::string program = DockerMachinePath(*f);
    Stat(f, program);
    if (!f->IsFile(program)) return;
    Run(f, check, limit, program, {"version"});
    GatherMachineConfig(f);
    Stat(f, CachedIsoPath(*f));
    Stat(f, AppIsoPath(*f));
    if (f->IsFile(MachineConfigPath(*f))) {
      Run(f, check, limit, program, StatusArgs(*f));
    } else {
      // What docker-machine's own checks before a create look at.
      GatherVirtualBox(f, limit);
      GatherProcessor(f);
      Stat(f, HyperVServicePath(*f));
    }
  } else if (check == "VirtualBox VM") {
    GatherVirtualBox(f, limit);
    GatherMachineConfig(f);
    GatherProcessor(f);
    const auto manage = VBoxManageToAsk(*f);
    if (!manage) return;
    for (const char* driver : kVirtualBoxDrivers) f->services[driver] = QueryServiceState(driver);
    Run(f, check, limit, *manage, {"list", "vms"});
    if (VmRegistered(*f)) Run(f, check, limit, *manage, ShowVmInfoArgs(*f));
    if (!f->IsFile(MachineConfigPath(*f))) return;
    Read(f, DefaultVboxFile(*f));
    Stat(f, DefaultVboxFile(*f) + "-prev");
    // An inaccessible machine's record names the settings file VirtualBox
    // looked for; only the form for people shows it.
    for (const RegisteredVm& vm : InaccessibleVms(*f)) Run(f, check, limit, *manage, ShowInaccessibleArgs(vm));
    Read(f, PathJoin({VmLogsFolder(*f), "VBox.log"}));
    Read(f, PathJoin({VmLogsFolder(*f), "VBoxHardening.log"}));
  } else if (check == "Certificates") {
    GatherMachineConfig(f);
    for (const std::string& path : CertificatePaths(*f)) Read(f, path);
  }
}

}  // namespace doctor
