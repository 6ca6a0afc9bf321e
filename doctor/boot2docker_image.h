// The Boot2Docker image (boot2docker.iso) by its ISO 9660 volume name,
// which holds its version: "b2d-v19.03.1", older ones "Boot2Docker-v18.09.1".
// docker-machine reads the same field to tell an image's version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace doctor {

// The volume identifier of the primary volume descriptor (sector 16),
// padded with blanks.
inline constexpr std::uint64_t kIsoVolumeNameOffset = 0x8028;
inline constexpr std::size_t kIsoVolumeNameSize = 32;

struct Boot2DockerVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
  std::string name;  // the volume name without its padding

  bool AtLeast(int a, int b) const { return major != a ? major > a : minor >= b; }
};

// The version after the name's "-v"; nullopt for a name without one, or
// bytes that are not a volume name at all.
std::optional<Boot2DockerVersion> ParseIsoVolumeName(std::string_view bytes);

}  // namespace doctor
