#include "nomadkit/fatal.h"

#include <cstdlib>

#include "nomadkit/console/exit_status.h"
#include "nomadkit/nomadkit.h"

namespace nomadkit {

void Fatal(const Error& err, std::string_view msg, logging::SourceLocation loc) {
  Log->begin(logging::LogLevel::kFatal, loc).attachError(err).send(msg);
  // Not reached: completing a fatal entry ends the process.
  std::_Exit(console::kExitFailure);
}

}  // namespace nomadkit
