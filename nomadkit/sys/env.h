// The process's own environment, the one that started processes inherit
// (on Windows the system's block, not only the C runtime's copy).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "nomadkit/error.h"

namespace nomadkit::sys {

// nullopt when the variable is not set.
std::optional<std::string> GetEnv(std::string_view name);

// Fails for a name or value with a NUL character and for names the system
// refuses (empty, holding "=").
Error SetEnv(std::string_view name, std::string_view value);

// Removes the variable; one that is not set is success. Fails for the names
// SetEnv refuses.
Error UnsetEnv(std::string_view name);

}  // namespace nomadkit::sys
