#include "doctor/gather.h"

#include <algorithm>
#include <ctime>

#include "nomadkit/sys/registry.h"
#include "doctor/boot2docker_image.h"
#include "doctor/code_page.h"
#include "doctor/views.h"
#include "nomadkit/console/child_output.h"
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

// What is at path, found once: a file and its size, a folder, or nothing.
FileFact& Stat(Facts* f, const std::string& path) {
  const auto [at, added] = f->files.try_emplace(path);
  FileFact& fact = at->second;
  if (!added) return fact;
  auto [info, err] = nomadkit::sys::Stat(path);
  fact.file = !err && !info.is_dir;
  fact.folder = !err && info.is_dir;
  if (fact.file) fact.size = info.size;
  return fact;
}

// Reads size bytes of the file from offset on, once.
void ReadPart(Facts* f, const std::string& path, std::uint64_t offset, std::size_t size) {
  FileFact& fact = Stat(f, path);
  if (!fact.file || fact.bytes || !fact.read_error.empty()) return;
  auto [bytes, err] = nomadkit::sys::ReadFileRange(path, offset, size);
  if (err) {
    fact.read_error = err.message();
    return;
  }
  fact.bytes = std::move(bytes);
  fact.offset = offset;
}

// Reads the file, or the end of a long one.
void Read(Facts* f, const std::string& path) {
  const std::uint64_t size = Stat(f, path).size;
  ReadPart(f, path, size > kReadLimit ? size - kReadLimit : 0, kReadLimit);
}

// VBoxManage writes in the ANSI code page (its text converted to Windows'
// "current" page), docker-machine in UTF-8.
nomadkit::proc::TextEncoding EncodingOf(const std::string& program) {
  const std::string name = program.substr(program.find_last_of("\\/") + 1);
  return nomadkit::sys::EqualFold(name, "VBoxManage.exe") ? nomadkit::proc::TextEncoding::Ansi
                                                          : nomadkit::proc::TextEncoding::Utf8;
}

// Runs the program once; a later check that asks the same is named beside
// the first, so that --verbose lists the command under each.
void Run(Facts* f, const Asking& a, const std::string& program, std::vector<std::string> args) {
  for (ProgramRun& run : f->runs) {
    if (run.program != program || run.args != args) continue;
    if (std::find(run.checks.begin(), run.checks.end(), a.check) == run.checks.end()) run.checks.emplace_back(a.check);
    return;
  }
  const std::chrono::milliseconds limit = a.limit;
  nomadkit::proc::CmdOptions options;
  options.Command = program;
  options.Args = args;
  options.HideWindow = true;
  options.TimeLimit = limit;
  options.Encoding = EncodingOf(program);
  auto [result, err] = nomadkit::proc::Cmd(options);
  ProgramRun run;
  run.checks = {std::string(a.check)};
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

void GatherVirtualBox(const Asking& a, Facts* f) {
  Text(f, kVirtualBoxKey, "InstallDir");
  for (const std::string& path : VBoxManageCandidates(*f)) Stat(f, path);
  const StartShVirtualBox v = VirtualBoxForStartSh(*f);
  if (!v.manage.empty()) Stat(f, v.manage);
  if (auto manage = VBoxManageToAsk(*f)) Run(f, a, *manage, {"--version"});
}

void GatherMachineConfig(Facts* f) {
  if (f->machine || !f->machine_error.empty()) return;  // read and parsed already
  Read(f, MachineConfigPath(*f));
  TakeMachineConfig(f);
}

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
    const std::string lower = nomadkit::sys::AsciiLowered(name);
    // Windows matches names regardless of case; elsewhere http_proxy is the
    // usual spelling.
    for (const std::string& spelled : {std::string(name), lower}) {
      if (auto value = nomadkit::sys::GetEnv(spelled)) {
        f->env[nomadkit::sys::AsciiUppered(name)] = *value;
        break;
      }
    }
  }
  f->now = static_cast<std::int64_t>(std::time(nullptr));
}

void GatherLayout(const Asking&, Facts* f) {
  Read(f, InfoPath(*f));
  for (const std::string& path : LayoutPaths(*f)) Stat(f, path);
}

void GatherConfiguration(const Asking&, Facts*) {}  // GatherRoot read the file

void GatherRootFolder(const Asking&, Facts* f) {
  f->ansi_code_page = nomadkit::console::AnsiCodePage();
  f->root_in_ansi = FitsAnsiCodePage(f->root.RootPath);
  if (auto profile = f->Env("USERPROFILE")) f->profile_in_ansi = FitsAnsiCodePage(*profile);
  auto [vol, err] = QueryVolume(f->root.RootPath);
  if (err) {
    f->volume_error = err.message();
  } else {
    f->volume = vol;
  }
}

void GatherVirtualBoxInstallation(const Asking& a, Facts* f) { GatherVirtualBox(a, f); }

void GatherHostNetwork(const Asking& a, Facts* f) {
  GatherVirtualBox(a, f);
  GatherMachineConfig(f);
  f->adapters = ListAdapters();
  if (auto manage = VBoxManageToAsk(*f)) {
    for (const char* driver : kHostOnlyDrivers) f->services[driver] = QueryServiceState(driver);
    Run(f, a, *manage, {"list", "hostonlyifs"});
    Run(f, a, *manage, {"list", "dhcpservers"});
    if (f->IsFile(MachineConfigPath(*f))) {
      Run(f, a, *manage, {"list", "vms"});
      if (VmRegistered(*f)) Run(f, a, *manage, ShowVmInfoArgs(*f));
    }
  }
}

void GatherProxy(const Asking&, Facts* f) { GatherMachineConfig(f); }

void GatherVirtualization(const Asking& a, Facts* f) {
  GatherVirtualBox(a, f);
  GatherProcessor(f);
  f->firmware = VirtualizationEnabledInFirmware();
  Number(f, kDeviceGuardKey, "EnableVirtualizationBasedSecurity");
  Number(f, kMemoryIntegrityKey, "Enabled");
}

void GatherDockerMachine(const Asking& a, Facts* f) {
  const std::string program = DockerMachinePath(*f);
  Stat(f, program);
  if (!f->IsFile(program)) return;
  Run(f, a, program, {"version"});
  GatherMachineConfig(f);
  Stat(f, CachedIsoPath(*f));
  Stat(f, AppIsoPath(*f));
  if (f->IsFile(MachineConfigPath(*f))) {
    Run(f, a, program, StatusArgs(*f));
  } else {
    // What docker-machine's own checks before a create look at.
    GatherVirtualBox(a, f);
    GatherProcessor(f);
    Stat(f, HyperVServicePath(*f));
  }
}

void GatherVirtualBoxVm(const Asking& a, Facts* f) {
  GatherVirtualBox(a, f);
  GatherMachineConfig(f);
  GatherProcessor(f);
  const auto manage = VBoxManageToAsk(*f);
  if (!manage) return;
  for (const char* driver : kVirtualBoxDrivers) f->services[driver] = QueryServiceState(driver);
  Run(f, a, *manage, {"list", "vms"});
  if (VmRegistered(*f)) Run(f, a, *manage, ShowVmInfoArgs(*f));
  if (!f->IsFile(MachineConfigPath(*f))) return;
  Read(f, DefaultVboxFile(*f));
  Stat(f, DefaultVboxFile(*f) + "-prev");
  // An inaccessible machine's record names the settings file VirtualBox
  // looked for; only the form for people shows it.
  for (const RegisteredVm& vm : InaccessibleVms(*f)) Run(f, a, *manage, ShowInaccessibleArgs(vm));
  Read(f, PathJoin({VmLogsFolder(*f), "VBox.log"}));
  Read(f, PathJoin({VmLogsFolder(*f), "VBoxHardening.log"}));
}

void GatherBoot2DockerImage(const Asking& a, Facts* f) {
  GatherVirtualBox(a, f);
  GatherMachineConfig(f);
  Stat(f, CachedIsoPath(*f));
  Stat(f, AppIsoPath(*f));
  Stat(f, MachineIsoPath(*f));
  const std::string image = ImageToBoot(*f);
  if (!image.empty()) ReadPart(f, image, kIsoVolumeNameOffset, kIsoVolumeNameSize);
}

void GatherCertificates(const Asking&, Facts* f) {
  GatherMachineConfig(f);
  for (const std::string& path : CertificatePaths(*f)) Read(f, path);
  Read(f, MachineCaPath(*f));
}

}  // namespace doctor
