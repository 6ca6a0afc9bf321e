#include <windows.h>

#include "nomadkit/sys/wide.h"
#include "nomadkit/sys/workdir.h"

namespace nomadkit::sys {

namespace {

// The short (8.3) form of an existing path, or empty when there is none.
std::wstring ShortName(const std::wstring& path) {
  DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring out(n, L'\0');
  n = GetShortPathNameW(path.c_str(), out.data(), n);
  if (n == 0 || n >= out.size()) return {};
  out.resize(n);
  return out;
}

}  // namespace

Result<std::string> WorkingFolder(std::string_view dir) {
  Error err = CheckWorkingFolder(dir);
  if (!err) return {std::string(dir), {}};
  auto [wide, werr] = Widen(dir);
  if (werr) return {{}, err};
  std::string short_name = Narrow(ShortName(wide));
  if (short_name.empty() || CheckWorkingFolder(short_name)) return {{}, err};
  return {std::move(short_name), {}};
}

std::string SystemFolder() {
  wchar_t dir[MAX_PATH];
  UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "C:\\Windows\\System32";
  return Narrow(std::wstring_view(dir, n));
}

}  // namespace nomadkit::sys
