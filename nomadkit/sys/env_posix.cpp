/*
 * Reads and changes the environment through the C library, whose calls take NUL-terminated
 * strings. Names and values are therefore checked for NUL first, and each view is copied into a
 * std::string to gain a terminator.
 */
#include <cerrno>
#include <cstdlib>
#include <string>

#include "nomadkit/sys/env.h"
#include "nomadkit/sys/syserr.h"

namespace nomadkit::sys {

std::optional<std::string> GetEnv(std::string_view name) {
  std::string n(name);
  // c_str would appear to end at the NUL, and getenv would look up a shorter name.
  if (n.find('\0') != std::string::npos) return std::nullopt;
  const char* v = std::getenv(n.c_str());
  if (v == nullptr) return std::nullopt;
  // Copied, since a later setenv or unsetenv may invalidate the pointer.
  return std::string(v);
}

Error SetEnv(std::string_view name, std::string_view value) {
  if (name.find('\0') != std::string_view::npos || value.find('\0') != std::string_view::npos) {
    return Error("setenv " + std::string(name) + ": invalid argument", ErrorKind::kInvalidArgument);
  }
  if (name.empty() || name.find('=') != std::string_view::npos) {
    return PathError("setenv", name, EINVAL);
  }
  // The 1 makes setenv replace an existing value.
  if (setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) {
    return PathError("setenv", name, LastErrorCode());
  }
  return {};
}

Error UnsetEnv(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) {
    return Error("unsetenv " + std::string(name) + ": invalid argument", ErrorKind::kInvalidArgument);
  }
  if (name.empty() || name.find('=') != std::string_view::npos) {
    return PathError("unsetenv", name, EINVAL);
  }
  if (unsetenv(std::string(name).c_str()) != 0) return PathError("unsetenv", name, LastErrorCode());
  return {};
}

}  // namespace nomadkit::sys
