#include <unistd.h>

#include "nomadkit/console/writer.h"
#include "nomadkit/sys/fd_posix.h"

namespace nomadkit::console {

// A terminal takes UTF-8 bytes as they are.
Error Write(Stream stream, std::string_view text) {
  if (stream == Stream::kOut) return sys::WriteAll(STDOUT_FILENO, text, "/dev/stdout");
  return sys::WriteAll(STDERR_FILENO, text, "/dev/stderr");
}

}  // namespace nomadkit::console
