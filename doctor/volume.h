// The volume that holds a path: its file system, its kind and its free space.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nomadkit/error.h"

namespace doctor {

enum class DriveKind { kUnknown, kFixed, kRemovable, kNetwork, kOptical, kRam };

struct VolumeInfo {
  std::string root;        // the volume's root folder: "D:\"
  std::string file_system; // "NTFS", "FAT32", "exFAT", ...; empty where unknown
  DriveKind kind = DriveKind::kUnknown;
  std::uint64_t free_bytes = 0;  // available to this user
};

nomadkit::Result<VolumeInfo> QueryVolume(std::string_view path);

}  // namespace doctor
