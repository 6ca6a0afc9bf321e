// The end of a program that cannot go on once the log exists.
#pragma once

#include <string_view>

#include "nomadkit/error.h"
#include "nomadkit/logging/logger.h"

namespace nomadkit {

// Logs a fatal entry with err attached: the frame's hook shows the error box
// with msg, the line is written and the process ends with status 1, so
// nothing after a call runs. The entry's location is the caller's. Only after
// start-up has configured the log.
[[noreturn]] void Fatal(const Error& err, std::string_view msg,
                        logging::SourceLocation loc = logging::SourceLocation::current());

}  // namespace nomadkit
