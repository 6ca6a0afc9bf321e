// The process's own environment.
#pragma once

#include <string_view>

namespace nomadkit::utl {

// Sets the variable for this process and every process started afterwards.
// A refusal (a NUL character, a name the system does not take) is logged as
// an error entry "Cannot set <key> env var" and leaves the variable as it was.
void OverrideEnv(std::string_view key, std::string_view value);

}  // namespace nomadkit::utl
