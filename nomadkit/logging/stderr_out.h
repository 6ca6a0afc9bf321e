// Standard error as the logger uses it before Configure: the bytes of one
// entry in one write call, unbuffered and unchanged (no "\r" is added).
#pragma once

#include <string_view>

#include "nomadkit/error.h"

namespace nomadkit::logging {

Error WriteStderr(std::string_view bytes);

}  // namespace nomadkit::logging
