/*
 * Sets an environment variable and logs a failure instead of returning it, so callers cannot tell
 * that it failed.
 */
#include "nomadkit/pkg/utl/os.h"

#include "nomadkit/pkg/logging/logger.h"
#include "nomadkit/pkg/sys/env.h"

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
