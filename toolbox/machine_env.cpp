/*
 * Turns the machine's settings and the two folder paths into an ordered list of environment
 * variables. MachineVariables builds a fixed group first, then adds the tools' names that the
 * configuration leaves free. The same setting can appear in both groups under different names, so
 * a change to one usually belongs in the other too.
 */
#include "toolbox/machine_env.h"

#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/utl/file.h"
#include "toolbox/machine_folders.h"

namespace toolbox {

// keep is the volume name plus one separator. For "Q:\" that is 2 + 1 = 3, the whole path, so
// nothing is removed, while "D:\Tools\app\" loses its last character.
std::string InstallPath(std::string_view path) {
  // start.sh appends "\docker-machine.exe".
  const std::size_t keep = nomadkit::sys::VolumeNameLength(path) + 1;
  while (path.size() > keep && nomadkit::sys::IsSeparator(path.back())) path.remove_suffix(1);
  std::string out(path);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

std::string StorageVariable(std::string_view data_path) {
  return nomadkit::utl::FormatUnixPath(StorageFolder(data_path));
}

std::vector<Variable> MachineVariables(const machine& m, std::string_view app_path, std::string_view data_path,
                                       const std::map<std::string, std::string>& configured_env) {
  const std::string shared = SharedFolder(data_path);
  std::vector<Variable> out = {
      {"MACHINE_NAME", m.Name},
      {"MACHINE_HOST_CIDR", m.HostCIDR},
      {"MACHINE_CPU", std::to_string(m.CPU)},
      {"MACHINE_RAM", std::to_string(m.Ram)},
      {"MACHINE_DISK", std::to_string(m.Disk)},
      {"MACHINE_STORAGE_PATH", StorageVariable(data_path)},
      {"MACHINE_SHARED_NAME", m.SharedName},
      {"MACHINE_SHARED_PATH", shared},
  };
  const std::vector<Variable> tools = {
      {"DOCKER_TOOLBOX_INSTALL_PATH", InstallPath(app_path)},
      {"DOCKER_MACHINE_NAME", m.Name},
      {"VIRTUALBOX_CPU_COUNT", std::to_string(m.CPU)},
      {"VIRTUALBOX_MEMORY_SIZE", std::to_string(m.Ram)},
      {"VIRTUALBOX_DISK_SIZE", std::to_string(m.Disk)},
      {"VIRTUALBOX_HOSTONLY_CIDR", m.HostCIDR},
      {"VIRTUALBOX_SHARE_FOLDER", shared + ":" + m.SharedName},
  };
  for (const Variable& v : tools) {
    bool configured = false;
    // Windows ignores case in variable names but the map's keys do not, so a find() would miss
    // "docker_machine_name"; every key is compared instead.
    for (const auto& entry : configured_env) {
      configured = configured || nomadkit::sys::EqualFold(entry.first, v.name);
    }
    if (!configured) out.push_back(v);
  }
  return out;
}

}  // namespace toolbox
