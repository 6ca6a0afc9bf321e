/*
 * Trims the padding from an ISO volume name, rejects text outside printable ASCII, then moves one
 * position through the numbers after the first "-v"; major and minor are required.
 */
#include "doctor/boot2docker_image.h"

namespace doctor {
namespace {

// Digits at *at as a number, moving past them; false without one.
bool Number(std::string_view text, std::size_t* at, int* value) {
  const std::size_t start = *at;
  *value = 0;
  // At most six digits keep the value within int; a seventh stays unread, so "-v1234567.1" fails
  // at the dot check.
  while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9' && *at - start < 6) {
    *value = *value * 10 + (text[*at] - '0');
    ++*at;
  }
  return *at > start;
}

}  // namespace

std::optional<Boot2DockerVersion> ParseIsoVolumeName(std::string_view bytes) {
  while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.remove_suffix(1);
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return std::nullopt;
  }
  const std::size_t v = bytes.find("-v");
  if (v == std::string_view::npos) return std::nullopt;
  Boot2DockerVersion out;
  out.name = std::string(bytes);
  std::size_t at = v + 2;
  if (!Number(bytes, &at, &out.major) || at >= bytes.size() || bytes[at] != '.') return std::nullopt;
  ++at;
  if (!Number(bytes, &at, &out.minor)) return std::nullopt;
  if (at < bytes.size() && bytes[at] == '.') {
    ++at;
    // A failed read is accepted here: "-v1.2.x" gives patch 0, and "-v19.03.12-rc1" gives 19, 3,
    // 12 with the rest ignored.
    Number(bytes, &at, &out.patch);
  }
  return out;
}

}  // namespace doctor
