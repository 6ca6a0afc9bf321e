/*
 * Finds the current folder with getcwd and makes relative paths absolute by joining them to it.
 */
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "nomadkit/sys/path.h"
#include "nomadkit/sys/syserr.h"

namespace nomadkit::sys {

bool IsAbs(std::string_view path) {
  // "C:\x" counts as absolute here too, but "C:x" does not.
  if (VolumeNameLength(path) == 2) return path.size() > 2 && IsSeparator(path[2]);
  return !path.empty() && IsSeparator(path[0]);
}

Result<std::string> Getwd() {
  std::vector<char> buf(4096);
  // ERANGE means the buffer is too small, so it doubles until the path fits; other errors are
  // returned.
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return {{}, OpError("getwd", LastErrorCode())};
    buf.resize(buf.size() * 2);
  }
  return {std::string(buf.data()), {}};
}

Result<std::string> Abs(std::string_view path) {
  if (IsAbs(path)) return {Clean(path), {}};
  auto [wd, err] = Getwd();
  if (err) return {{}, err};
  return {Clean(wd + "/" + std::string(path)), {}};
}

}  // namespace nomadkit::sys
