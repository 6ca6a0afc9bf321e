#include "nomadkit/sys/syserr.h"

#include <cerrno>
#include <cstring>

namespace nomadkit::sys {

std::uint32_t LastErrorCode() { return static_cast<std::uint32_t>(errno); }

std::string SystemMessage(std::uint32_t code) {
  char buf[256];
  // GNU strerror_r returns the text, which may or may not live in buf.
  const char* text = strerror_r(static_cast<int>(code), buf, sizeof buf);
  std::string s(text);
  // Lower-case first letter, as system error texts are usually quoted inline.
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z' && !(s.size() > 1 && s[1] >= 'A' && s[1] <= 'Z')) {
    s[0] = static_cast<char>(s[0] - 'A' + 'a');
  }
  return s;
}

ErrorKind KindOf(std::uint32_t code) {
  if (code == ENOENT) return ErrorKind::kNotExist;
  if (code == EINVAL) return ErrorKind::kInvalidArgument;
  return ErrorKind::kOther;
}

}  // namespace nomadkit::sys
