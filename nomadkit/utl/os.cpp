/*
 * Passes the variable on to the sys layer and turns an error from there into a log entry for the
 * caller.
 */
#include "nomadkit/utl/os.h"

#include "nomadkit/logging/logger.h"
#include "nomadkit/sys/env.h"

namespace nomadkit::utl {

void OverrideEnv(std::string_view key, std::string_view value) {
  if (Error err = sys::SetEnv(key, value)) {
    logging::GlobalLogger()
        .begin(logging::LogLevel::kError)
        .attachError(err)
        .sendf("Cannot set %s env var", key);
  }
}

}  // namespace nomadkit::utl
