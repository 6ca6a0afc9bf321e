// The environment variables that carry the machine's settings to Docker
// Toolbox's programs, in the order they are set.
//
// Always set, over any inherited or configured value:
//   MACHINE_NAME, MACHINE_HOST_CIDR, MACHINE_CPU, MACHINE_RAM, MACHINE_DISK,
//   MACHINE_STORAGE_PATH (data\storage in slash form; docker-machine's store),
//   MACHINE_SHARED_NAME, MACHINE_SHARED_PATH (data\shared).
// Then the names start.sh and docker-machine's VirtualBox driver read, over
// any inherited value (an installed Docker Toolbox's must not win), but not
// when the configuration's env sets the name, which is the user's word:
//   DOCKER_TOOLBOX_INSTALL_PATH  the application folder, backslashes, no
//                                trailing separator (InstallPath);
//                                start.sh runs its docker-machine.exe
//   DOCKER_MACHINE_NAME          name; start.sh's machine
//   VIRTUALBOX_CPU_COUNT         cpu   } docker-machine create -d virtualbox
//   VIRTUALBOX_MEMORY_SIZE       ram   }
//   VIRTUALBOX_DISK_SIZE         disk  }
//   VIRTUALBOX_HOSTONLY_CIDR     host_cidr
//   VIRTUALBOX_SHARE_FOLDER      "<data\shared>:<shared_name>" (docker-machine
//                                splits it at the last colon)
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/machine_settings.h"

namespace toolbox {

struct Variable {
  std::string name;
  std::string value;
};

// The variables to set for machine m, the application folder app_path and
// the data folder data_path, leaving out the names of the second group that
// configured_env (the configuration's env section) sets, in any letter case.
std::vector<Variable> MachineVariables(const machine& m, std::string_view app_path, std::string_view data_path,
                                       const std::map<std::string, std::string>& configured_env);

// MACHINE_STORAGE_PATH's value: the storage folder in slash form, where
// docker-machine finds the machines.
std::string StorageVariable(std::string_view data_path);

// path in Windows form, with backslashes, without trailing separators except
// the one of a root ("Q:\").
std::string InstallPath(std::string_view path);

}  // namespace toolbox
