/*
 * Reports each value as missing, so callers need no separate branch for systems without a
 * registry.
 */
#include "nomadkit/sys/registry.h"

namespace nomadkit::sys {

std::optional<std::string> ReadMachineText(std::string_view, std::string_view) { return std::nullopt; }

std::optional<std::uint32_t> ReadMachineNumber(std::string_view, std::string_view) { return std::nullopt; }

}  // namespace nomadkit::sys
