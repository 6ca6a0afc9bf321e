// The machine image in docker-machine's cache.
//
// docker-machine create takes boot2docker.iso from its store's cache
// (data\storage\cache) and downloads it from the internet when the cache has
// none: that fails offline, behind a proxy and on the download site's rate
// limit. Docker Toolbox ships the image in its program folder, and its
// installer copies it into the cache; a portable root has no installer, so
// the launcher does that copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "nomadkit/error.h"

namespace toolbox {

inline constexpr char kImageName[] = "boot2docker.iso";

struct ImageCopy {
  std::string from;    // <app>\boot2docker.iso
  std::string folder;  // <cache>
  std::string to;      // <cache>\boot2docker.iso
};

// The copy to make: when the cache has no boot2docker.iso and the
// application folder has one; nullopt otherwise.
std::optional<ImageCopy> ImageToSeed(std::string_view app_path, std::string_view cache_folder);

// Creates the cache folder when missing and copies the image into it in one
// step (a new file beside the target, flushed to the disk, then renamed), so
// docker-machine, or another start, never meets half an image.
nomadkit::Error SeedImage(const ImageCopy& copy);

}  // namespace toolbox
