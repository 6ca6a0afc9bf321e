/*
 * Passes the bytes straight to descriptor 2 and returns that call's result.
 */
#include <unistd.h>

#include "nomadkit/logging/stderr_out.h"
#include "nomadkit/sys/fd_posix.h"

namespace nomadkit::logging {

Error WriteStderr(std::string_view bytes) {
  return sys::WriteAll(STDERR_FILENO, bytes, "/dev/stderr");
}

}  // namespace nomadkit::logging
