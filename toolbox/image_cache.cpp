/*
 * Decides whether the machine image has to be copied into the cache, and copies it. ImageToSeed
 * only looks at the disk and returns the paths; SeedImage acts on them later, when the target may
 * have changed.
 */
#include "toolbox/image_cache.h"

#include "nomadkit/sys/fs.h"
#include "nomadkit/utl/file.h"

namespace toolbox {

using nomadkit::utl::PathJoin;

std::optional<ImageCopy> ImageToSeed(std::string_view app_path, std::string_view cache_folder) {
  ImageCopy copy{PathJoin({app_path, kImageName}), std::string(cache_folder), PathJoin({cache_folder, kImageName})};
  // Anything already at the target, even a folder, is docker-machine's to
  // judge.
  if (!nomadkit::sys::Stat(copy.to).err.IsNotExist()) return std::nullopt;
  if (!nomadkit::sys::IsFile(copy.from)) return std::nullopt;
  return copy;
}

nomadkit::Error SeedImage(const ImageCopy& copy) {
  if (nomadkit::Error err = nomadkit::sys::MkdirAll(copy.folder)) return err;
  auto [image, rerr] = nomadkit::sys::ReadFile(copy.from);
  // An unreadable source ends here, before anything is written at the target.
  if (rerr) return rerr;
  return nomadkit::sys::WriteFileAtomic(copy.to, image);
}

}  // namespace toolbox
