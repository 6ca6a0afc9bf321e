/*
 * Derives the machine's folders from the data folder by joining fixed names; the cache builds on
 * StorageFolder, so moving the store moves it too.
 */
#include "toolbox/machine_folders.h"

#include "nomadkit/utl/file.h"

namespace toolbox {

using nomadkit::utl::PathJoin;

std::string StorageFolder(std::string_view data_path) { return PathJoin({data_path, "storage"}); }

// docker-machine keeps its image cache in <store>\cache.
std::string CacheFolder(std::string_view data_path) { return PathJoin({StorageFolder(data_path), "cache"}); }

std::string SharedFolder(std::string_view data_path) { return PathJoin({data_path, "shared"}); }

}  // namespace toolbox
