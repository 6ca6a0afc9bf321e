/*
 * Finds the root of the path's volume, then asks Windows for kind, file system and free space by
 * that root; only a failed widening or root lookup fails the query.
 */
#include "doctor/volume.h"

#include <windows.h>

#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/wide.h"

namespace doctor {

nomadkit::Result<VolumeInfo> QueryVolume(std::string_view path) {
  auto [wide, werr] = nomadkit::sys::Widen(path);
  if (werr) return {{}, werr};
  wchar_t root[MAX_PATH + 1];
  if (!GetVolumePathNameW(wide.c_str(), root, MAX_PATH + 1)) {
    return {{}, nomadkit::sys::PathError("GetVolumePathName", path, nomadkit::sys::LastErrorCode())};
  }
  VolumeInfo info;
  info.root = nomadkit::sys::Narrow(root);
  switch (GetDriveTypeW(root)) {
    case DRIVE_FIXED: info.kind = DriveKind::kFixed; break;
    case DRIVE_REMOVABLE: info.kind = DriveKind::kRemovable; break;
    case DRIVE_REMOTE: info.kind = DriveKind::kNetwork; break;
    case DRIVE_CDROM: info.kind = DriveKind::kOptical; break;
    case DRIVE_RAMDISK: info.kind = DriveKind::kRam; break;
    default: break;
  }
  wchar_t fs[MAX_PATH + 1];
  // Fails for a drive with no disc in it, for example; file_system then stays empty and the query
  // still succeeds.
  if (GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, fs, MAX_PATH + 1)) {
    info.file_system = nomadkit::sys::Narrow(fs);
  }
  ULARGE_INTEGER avail{};
  // This count honours per-user quotas; if the call fails, free_bytes stays 0, which looks the
  // same as a full volume.
  if (GetDiskFreeSpaceExW(root, &avail, nullptr, nullptr)) info.free_bytes = avail.QuadPart;
  return {info, {}};
}

}  // namespace doctor
