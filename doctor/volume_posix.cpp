/*
 * Fills a VolumeInfo from one statvfs call, with a fixed root and kind and file_system left empty.
 */
#include "doctor/volume.h"

#include <sys/statvfs.h>

#include <string>

#include "nomadkit/sys/syserr.h"

namespace doctor {

nomadkit::Result<VolumeInfo> QueryVolume(std::string_view path) {
  struct statvfs st {};
  if (statvfs(std::string(path).c_str(), &st) != 0) {
    return {{}, nomadkit::sys::PathError("statvfs", path, nomadkit::sys::LastErrorCode())};
  }
  VolumeInfo info;
  info.root = "/";
  info.kind = DriveKind::kFixed;
  // f_bavail counts blocks of f_frsize bytes, so 1000 blocks of 4096 give 4096000; the cast widens
  // before multiplying.
  info.free_bytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
  return {info, {}};
}

}  // namespace doctor
