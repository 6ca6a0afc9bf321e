/*
 * Turns the gathered Facts into paths, names, argument lists and parsed answers. TakeMachineConfig
 * is the one function that writes to the facts, and the record it stores decides what VmName
 * returns. The VirtualBox answers build on each other: VBoxManageCandidates lists places,
 * VBoxManageToAsk picks the first that is a file, and VBoxAnswer fetches that program's run for
 * the functions that parse its output. Nothing here starts a program, so an answer is there only
 * if a run with the same path and arguments was recorded.
 */
#include "doctor/views.h"

#include "doctor/vbox_output.h"
#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/utl/file.h"
#include "toolbox/image_cache.h"
#include "toolbox/machine_env.h"
#include "toolbox/machine_folders.h"

namespace doctor {

using nomadkit::utl::PathJoin;

// The first configuration entry that matches wins, even with an empty value, and the environment
// is then not consulted. A configuration hit keeps the key's own spelling; an environment hit
// carries the name as the caller wrote it.
std::optional<Setting> LookUp(const Facts& f, std::string_view name) {
  for (const auto& [key, value] : f.root.Cfg.Common.Env) {
    if (nomadkit::sys::EqualFold(key, name)) return Setting{key, value, true};
  }
  if (auto value = f.Env(name)) return Setting{std::string(name), *value, false};
  return std::nullopt;
}

std::string InfoPath(const Facts& f) { return PathJoin({f.root.RootPath, "nomadinfo.json"}); }

std::vector<std::string> LayoutPaths(const Facts& f) {
  const std::string& app = f.root.AppPath;
  return {app, PathJoin({app, "git", "bin", "bash.exe"}), PathJoin({app, "start.sh"}),
          PathJoin({app, "docker-machine.exe"}), PathJoin({app, "docker.exe"}),
          PathJoin({app, "git", "post-install.bat"})};
}

std::string StoragePath(const Facts& f) { return toolbox::StorageFolder(f.root.DataPath); }
std::string MachineDir(const Facts& f) { return PathJoin({StoragePath(f), "machines", f.settings.Machine.Name}); }
std::string MachineConfigPath(const Facts& f) { return PathJoin({MachineDir(f), "config.json"}); }
std::string DockerMachinePath(const Facts& f) { return PathJoin({f.root.AppPath, "docker-machine.exe"}); }
std::string CachedIsoPath(const Facts& f) {
  return PathJoin({toolbox::CacheFolder(f.root.DataPath), toolbox::kImageName});
}
std::string AppIsoPath(const Facts& f) { return PathJoin({f.root.AppPath, toolbox::kImageName}); }

std::string MachineIsoPath(const Facts& f) { return PathJoin({MachineDir(f), toolbox::kImageName}); }

std::string ImageToBoot(const Facts& f) {
  // Once config.json exists, only the machine's own copy counts: if that copy is missing the
  // result is empty, even when the cache or the application folder holds an image.
  if (f.IsFile(MachineConfigPath(f))) return f.IsFile(MachineIsoPath(f)) ? MachineIsoPath(f) : "";
  for (const std::string& path : {CachedIsoPath(f), AppIsoPath(f)}) {
    if (f.IsFile(path)) return path;
  }
  return "";
}

std::vector<std::string> CertificatePaths(const Facts& f) {
  return {PathJoin({StoragePath(f), "certs", "ca.pem"}), PathJoin({StoragePath(f), "certs", "cert.pem"}),
          PathJoin({MachineDir(f), "server.pem"})};
}

std::string MachineCaPath(const Facts& f) { return PathJoin({MachineDir(f), "ca.pem"}); }

void TakeMachineConfig(Facts* f) {
  // Both results are cleared first, so a repeated call cannot leave an old record beside a new
  // error.
  f->machine.reset();
  f->machine_error.clear();
  const std::string path = MachineConfigPath(*f);
  const FileFact* file = f->File(path);
  if (file == nullptr || !file->file) return;
  // The file exists but its content could not be read, so the read error is kept and nothing is
  // parsed.
  if (!file->bytes) {
    f->machine_error = file->read_error;
    return;
  }
  auto [record, err] = ReadMachineRecord(*file->bytes);
  if (err) {
    f->machine_error = err.message();
  } else {
    f->machine = std::move(record);
  }
}

const std::optional<MachineRecord>& Machine(const Facts& f) { return f.machine; }

// Before TakeMachineConfig has stored a record, this gives the configured name. ShowVmInfoArgs and
// DefaultVboxFile change with it.
std::string VmName(const Facts& f) {
  const auto& m = Machine(f);
  return m && !m->MachineName.empty() ? m->MachineName : f.settings.Machine.Name;
}

StartShVirtualBox VirtualBoxForStartSh(const Facts& f) {
  auto value = [&](std::string_view name) -> std::optional<std::string> {
    if (auto s = LookUp(f, name)) return s->value;
    return std::nullopt;
  };
  return toolbox::VirtualBoxForStartSh(value("VBOX_MSI_INSTALL_PATH"), value("VBOX_INSTALL_PATH"),
                                       f.RegistryText(kVirtualBoxKey, toolbox::kVirtualBoxInstallDir));
}

std::vector<std::string> VBoxManageCandidates(const Facts& f) {
  std::vector<std::string> out;
  // Skips empty folders and drops repeats regardless of letter case: "C:\VBox\" followed by
  // "c:\vbox\" leaves one entry, the first. The order of the calls below is the order of
  // preference.
  auto add = [&](std::string dir) {
    if (dir.empty()) return;
    std::string path = nomadkit::sys::WithTrailingSeparator(dir) + "VBoxManage.exe";
    for (const std::string& p : out) {
      if (nomadkit::sys::EqualFold(p, path)) return;
    }
    out.push_back(std::move(path));
  };
  add(VirtualBoxForStartSh(f).dir);
  add(f.RegistryText(kVirtualBoxKey, toolbox::kVirtualBoxInstallDir).value_or(""));
  if (auto pf = f.Env("ProgramFiles"); pf && !pf->empty()) add(PathJoin({*pf, "Oracle", "VirtualBox"}));
  return out;
}

std::optional<std::string> VBoxManageToAsk(const Facts& f) {
  for (const std::string& path : VBoxManageCandidates(f)) {
    if (f.IsFile(path)) return path;
  }
  return std::nullopt;
}

// Null means either that no candidate is a file or that no such run was recorded; callers check
// for it before ok().
const ProgramRun* VBoxAnswer(const Facts& f, const std::vector<std::string>& args) {
  auto manage = VBoxManageToAsk(f);
  return manage ? f.Ran(*manage, args) : nullptr;
}

// The name must match in exact letter case. False also covers a list that was not obtained or that
// failed, so it does not prove the VM is absent.
bool VmRegistered(const Facts& f) {
  const ProgramRun* list = VBoxAnswer(f, {"list", "vms"});
  if (list == nullptr || !list->ok()) return false;
  const std::string name = VmName(f);
  for (const RegisteredVm& vm : ParseVmList(list->out)) {
    if (vm.name == name) return true;
  }
  return false;
}

std::vector<RegisteredVm> InaccessibleVms(const Facts& f) {
  std::vector<RegisteredVm> out;
  const ProgramRun* list = VBoxAnswer(f, {"list", "vms"});
  if (list == nullptr || !list->ok()) return out;
  for (RegisteredVm& vm : ParseVmList(list->out)) {
    if (vm.inaccessible) out.push_back(std::move(vm));
  }
  return out;
}

// Uses the UUID because VirtualBox lists each unreadable machine under the same placeholder name.
std::vector<std::string> ShowInaccessibleArgs(const RegisteredVm& vm) { return {"showvminfo", vm.uuid}; }

std::optional<VBoxVersion> VirtualBoxVersion(const Facts& f) {
  const ProgramRun* run = VBoxAnswer(f, {"--version"});
  if (run == nullptr || !run->ok()) return std::nullopt;
  return ParseVBoxVersion(run->out);
}

std::string SupportDriverOf(const std::optional<VBoxVersion>& version) {
  if (!version) return "";
  // 6.1.32 gives VBoxDrv; 6.1.34 and 7.0.0 give VBoxSup.
  return version->AtLeast(6, 1, 34) ? "VBoxSup" : "VBoxDrv";
}

bool GuestOfHypervisor(const Facts& f) {
  if (f.hypervisor != Tristate::kYes || f.hypervisor_vendor.empty()) return false;
  // Hyper-V reports "Microsoft Hv" to its root partition and its guests alike, so that vendor
  // counts as a guest only when hyperv_root is a definite no; an unknown gives false. Any other
  // vendor is enough by itself.
  return f.hypervisor_vendor != "Microsoft Hv" || f.hyperv_root == Tristate::kNo;
}

std::string HyperVServicePath(const Facts& f) {
  const std::string root = f.Env("SYSTEMROOT").value_or("C:\\Windows");
  return PathJoin({root, "System32", "vmms.exe"});
}

std::vector<std::string> ShowVmInfoArgs(const Facts& f) { return {"showvminfo", VmName(f), "--machinereadable"}; }

std::vector<std::string> StatusArgs(const Facts& f) {
  // docker-machine finds the machine where the launcher tells it to, given
  // here as an option rather than through the environment.
  return {"--storage-path", toolbox::StorageVariable(f.root.DataPath), "status", f.settings.Machine.Name};
}

std::string FolderOf(std::string_view path) {
  // Accepts either separator, whichever comes last: "D:/vm/x.vbox" gives "D:/vm".
  const std::size_t sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep));
}

// The outer folder comes from the configured name, the inner folder and file from VmName:
// configured "dev" with recorded "dev-vm" ends in machines, dev, dev-vm, dev-vm.vbox.
std::string DefaultVboxFile(const Facts& f) {
  const std::string name = VmName(f);
  return PathJoin({MachineDir(f), name, name + ".vbox"});
}

std::string VmLogsFolder(const Facts& f) {
  if (const ProgramRun* info = VBoxAnswer(f, ShowVmInfoArgs(f)); info != nullptr && info->ok()) {
    const auto values = ParseMachineReadable(info->out);
    // An empty value is treated like a missing one, so the search moves on to the folder of
    // CfgFile and then to the default location.
    if (auto it = values.find("LogFldr"); it != values.end() && !it->second.empty()) return it->second;
    if (auto it = values.find("CfgFile"); it != values.end() && !it->second.empty()) {
      return PathJoin({FolderOf(it->second), "Logs"});
    }
  }
  return PathJoin({FolderOf(DefaultVboxFile(f)), "Logs"});
}

}  // namespace doctor
