#include "nomadkit/sys/registry.h"

#include <windows.h>

#include <vector>

#include "nomadkit/sys/system_library_win32.h"
#include "nomadkit/sys/wide.h"

namespace nomadkit::sys {
namespace {

using RegOpenKeyExWFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY);
using RegQueryValueExWFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
using RegCloseKeyFn = LSTATUS(WINAPI*)(HKEY);

// The registry's three functions, looked up by name: in kernel32, which is
// in every process and exports them on current Windows versions (forwarded
// to kernelbase), so nothing more is loaded; else in advapi32, their
// documented home, loaded from the system folder.
struct Advapi {
  RegOpenKeyExWFn open = nullptr;
  RegQueryValueExWFn query = nullptr;
  RegCloseKeyFn close = nullptr;

  bool Load() {
    if (From(GetModuleHandleW(L"kernel32.dll"))) return true;
    return From(LoadSystemLibrary(L"advapi32.dll"));
  }

 private:
  bool From(HMODULE dll) {
    if (dll == nullptr) return false;
    open = Lookup<RegOpenKeyExWFn>(dll, "RegOpenKeyExW");
    query = Lookup<RegQueryValueExWFn>(dll, "RegQueryValueExW");
    close = Lookup<RegCloseKeyFn>(dll, "RegCloseKey");
    return open != nullptr && query != nullptr && close != nullptr;
  }
};

// HKEY_LOCAL_MACHINE\key opened for reading in the 64-bit view, with the
// functions that read it; closed when it goes. Not valid when the functions
// cannot be found or the key cannot be opened.
class MachineKey {
 public:
  explicit MachineKey(std::string_view key) {
    auto [wkey, kerr] = Widen(key);
    if (kerr || !api_.Load()) return;
    if (api_.open(HKEY_LOCAL_MACHINE, wkey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~MachineKey() {
    if (key_ != nullptr) api_.close(key_);
  }
  MachineKey(const MachineKey&) = delete;
  MachineKey& operator=(const MachineKey&) = delete;

  bool valid() const { return key_ != nullptr; }
  // RegQueryValueExW on the key.
  LSTATUS Query(const std::wstring& name, DWORD* type, BYTE* data, DWORD* size) const {
    return api_.query(key_, name.c_str(), nullptr, type, data, size);
  }

 private:
  Advapi api_;
  HKEY key_ = nullptr;
};

}  // namespace

std::optional<std::string> ReadMachineText(std::string_view key, std::string_view name) {
  auto [wname, nerr] = Widen(name);
  if (nerr) return std::nullopt;
  MachineKey hkey(key);
  if (!hkey.valid()) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  LSTATUS rc = hkey.Query(wname, &type, nullptr, &size);
  // The value may grow between asking for its size and reading it.
  for (int tries = 0; tries < 4 && rc == ERROR_SUCCESS; ++tries) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // One spare NUL: the stored text need not end with one.
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = size;
    rc = hkey.Query(wname, &type, reinterpret_cast<BYTE*>(buf.data()), &got);
    if (rc == ERROR_SUCCESS) {
      if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
      buf[got / sizeof(wchar_t)] = L'\0';
      return Narrow(std::wstring(buf.data()));
    }
    if (rc == ERROR_MORE_DATA) {
      size = got;
      rc = ERROR_SUCCESS;
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> ReadMachineNumber(std::string_view key, std::string_view name) {
  auto [wname, nerr] = Widen(name);
  if (nerr) return std::nullopt;
  MachineKey hkey(key);
  if (!hkey.valid()) return std::nullopt;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (hkey.Query(wname, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace nomadkit::sys
