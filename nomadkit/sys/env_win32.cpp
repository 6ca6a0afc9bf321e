/*
 * Reads and changes the process's environment block through the wide Windows calls, converting
 * with Widen on the way in and Narrow on the way out. When Widen fails, GetEnv reports the
 * variable as not set, while SetEnv and UnsetEnv return an Error that keeps its kind.
 */
#include <windows.h>

#include "nomadkit/sys/env.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/wide.h"

namespace nomadkit::sys {

std::optional<std::string> GetEnv(std::string_view name) {
  auto [wname, err] = Widen(name);
  if (err || wname.empty()) return std::nullopt;
  std::wstring buf(256, L'\0');
  for (;;) {
    // A result of 0 means an unset variable or an empty value. The last error tells them apart, so
    // a stale one must be cleared first.
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetEnvironmentVariableW(wname.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < buf.size()) {
      buf.resize(n);
      return Narrow(buf);
    }
    // Here n is the size needed including the terminator, 301 for 300 characters. The loop reads
    // again, and once more if the value has grown meanwhile.
    buf.resize(n);
  }
}

Error SetEnv(std::string_view name, std::string_view value) {
  auto [wname, err] = Widen(name);
  if (err) return Error("setenv " + std::string(name) + ": " + err.message(), err.kind());
  auto [wvalue, verr] = Widen(value);
  if (verr) return Error("setenv " + std::string(name) + ": " + verr.message(), verr.kind());
  // "=" inside a name would create a variable other than the one named.
  if (wname.empty() || wname.find(L'=') != std::wstring::npos) {
    return PathError("setenv", name, ERROR_INVALID_PARAMETER);
  }
  if (!SetEnvironmentVariableW(wname.c_str(), wvalue.c_str())) {
    return PathError("setenv", name, GetLastError());
  }
  return {};
}

Error UnsetEnv(std::string_view name) {
  auto [wname, err] = Widen(name);
  if (err) return Error("unsetenv " + std::string(name) + ": " + err.message(), err.kind());
  if (wname.empty() || wname.find(L'=') != std::wstring::npos) {
    return PathError("unsetenv", name, ERROR_INVALID_PARAMETER);
  }
  // Removing a variable that is not there reports ERROR_ENVVAR_NOT_FOUND.
  if (!SetEnvironmentVariableW(wname.c_str(), nullptr) && GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
    return PathError("unsetenv", name, GetLastError());
  }
  return {};
}

}  // namespace nomadkit::sys
