/*
 * Answers the same questions through the Win32 wide-character calls, converting to and from the
 * narrow strings used elsewhere.
 */
#include <windows.h>

#include "nomadkit/sys/path.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/wide.h"

namespace nomadkit::sys {

bool IsAbs(std::string_view path) {
  std::size_t vol = VolumeNameLength(path);
  // "\foo" has no volume and so is not absolute: it still depends on the current drive.
  if (vol == 0) return false;
  if (vol > 2) return true;  // network paths are always absolute
  return path.size() > 2 && IsSeparator(path[2]);
}

Result<std::string> Getwd() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {{}, OpError("getwd", GetLastError())};
  // The first call counts the closing NUL and the second does not: for "C:\a" they return 5 and 4,
  // hence the resize below.
  std::wstring buf(n, L'\0');
  n = GetCurrentDirectoryW(n, buf.data());
  if (n == 0) return {{}, OpError("getwd", GetLastError())};
  buf.resize(n);
  return {Narrow(buf), {}};
}

Result<std::string> Abs(std::string_view path) {
  if (IsAbs(path)) return {Clean(path), {}};
  // An empty path stands for the current folder, but GetFullPathNameW does not accept an empty
  // name.
  auto [wide, err] = Widen(path.empty() ? std::string_view(".") : path);
  if (err) return {{}, err};
  // GetFullPathNameW resolves a path against the current folder and, for
  // "C:foo" or "\foo", the current drive.
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {{}, PathError("abs", path, GetLastError())};
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (n == 0) return {{}, PathError("abs", path, GetLastError())};
  full.resize(n);
  return {Clean(Narrow(full)), {}};
}

}  // namespace nomadkit::sys
