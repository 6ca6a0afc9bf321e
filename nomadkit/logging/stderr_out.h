// Standard error as the logger uses it before Configure: the bytes of one
// entry in one write call where the system allows it, unbuffered and
// unchanged (no "\r" is added). On a Windows console the UTF-8 text goes out
// as characters (WriteConsoleW), whatever the console's code page; a count
// the system reports beyond what was asked is never trusted
// (sys/write_loop.h).
#pragma once

#include <string_view>

#include "nomadkit/error.h"

namespace nomadkit::logging {

Error WriteStderr(std::string_view bytes);

}  // namespace nomadkit::logging
