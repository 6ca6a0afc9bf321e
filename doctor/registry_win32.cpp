#include "doctor/registry.h"

#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "nomadkit/sys/wide.h"

namespace doctor {
namespace {

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using ScopedKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

}  // namespace

std::optional<std::string> ReadMachineText(std::string_view key, std::string_view name) {
  auto [wkey, kerr] = nomadkit::sys::Widen(key);
  auto [wname, nerr] = nomadkit::sys::Widen(name);
  if (kerr || nerr) return std::nullopt;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wkey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &opened) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  ScopedKey key_handle(opened);
  HKEY hkey = key_handle.get();
  std::optional<std::string> out;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(hkey, wname.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
    if (RegQueryValueExW(hkey, wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) ==
        ERROR_SUCCESS) {
      // The stored text need not end with a NUL; the buffer's spare one ends it.
      out = nomadkit::sys::Narrow(std::wstring(buf.data()));
    }
  }
  return out;
}

std::optional<std::uint32_t> ReadMachineNumber(std::string_view key, std::string_view name) {
  auto [wkey, kerr] = nomadkit::sys::Widen(key);
  auto [wname, nerr] = nomadkit::sys::Widen(name);
  if (kerr || nerr) return std::nullopt;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wkey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &opened) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  ScopedKey key_handle(opened);
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExW(key_handle.get(), wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace doctor
