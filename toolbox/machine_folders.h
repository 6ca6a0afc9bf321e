// Where the Docker machine's folders are, below the root folder's data
// folder:
//
//   data\storage         docker-machine's store (MACHINE_STORAGE_PATH): the
//                        machines, the certificates
//   data\storage\cache   its image cache, where docker-machine looks for
//                        boot2docker.iso before it downloads one
//   data\shared          the folder shared with the machine
//
// The names are fixed; the configuration's shared_name names the share, not
// the folder.
#pragma once

#include <string>
#include <string_view>

namespace toolbox {

std::string StorageFolder(std::string_view data_path);
std::string CacheFolder(std::string_view data_path);
std::string SharedFolder(std::string_view data_path);

}  // namespace toolbox
