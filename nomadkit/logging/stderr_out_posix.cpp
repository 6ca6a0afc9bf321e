#include <errno.h>
#include <unistd.h>

#include "nomadkit/logging/stderr_out.h"
#include "nomadkit/sys/syserr.h"

namespace nomadkit::logging {

Error WriteStderr(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return sys::PathError("write", "/dev/stderr", static_cast<std::uint32_t>(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace nomadkit::logging
