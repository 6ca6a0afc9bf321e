#include <windows.h>

#include "nomadkit/sys/wide.h"
#include "nomadkit/sys/workdir.h"

namespace nomadkit::sys {

namespace {

// The short (8.3) form of an existing path, or empty when there is none.
std::wstring ShortName(const std::wstring& path) {
  const std::wstring extended = Widen(ExtendedLengthPath(Narrow(path))).value;
  DWORD n = GetShortPathNameW(extended.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring out(n, L'\0');
  n = GetShortPathNameW(extended.c_str(), out.data(), n);
  if (n == 0 || n >= out.size()) return {};
  out.resize(n);
  return Widen(OrdinaryPath(Narrow(out))).value;
}

// path itself when check accepts it, else its short form when that exists
// and check accepts it, else check's error.
template <typename Check>
Result<std::string> ShortIfNeeded(std::string_view path, Check check) {
  Error err = check(path);
  if (!err) return {std::string(path), {}};
  auto [wide, werr] = Widen(path);
  if (werr) return {{}, err};
  std::string short_name = Narrow(ShortName(wide));
  if (short_name.empty() || check(short_name)) return {{}, err};
  return {std::move(short_name), {}};
}

}  // namespace

Result<std::string> WorkingFolder(std::string_view dir) {
  return ShortIfNeeded(dir, CheckWorkingFolder);
}

Result<std::string> ProgramPath(std::string_view path) {
  return ShortIfNeeded(path, CheckProgramPath);
}

std::string SystemFolder() {
  wchar_t dir[MAX_PATH];
  UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "C:\\Windows\\System32";
  return Narrow(std::wstring_view(dir, n));
}

}  // namespace nomadkit::sys
