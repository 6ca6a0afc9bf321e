#include <windows.h>

#include <string>

#include "nomadkit/sys/dll_search.h"
#include "nomadkit/sys/system_library_win32.h"

namespace nomadkit::sys {
namespace {

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

// Present from Windows 8 on, and on Windows 7 with the 2011 loader update,
// together with the LOAD_LIBRARY_SEARCH_* flags. kernel32 is mapped into
// every process before its first instruction, so GetModuleHandleW finds it
// without loading anything.
SetDefaultDllDirectoriesFn FindSetDefaultDllDirectories() {
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return nullptr;
  return reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "SetDefaultDllDirectories")));
}

}  // namespace

void RestrictDllSearch() {
  SetDefaultDllDirectoriesFn set_default = FindSetDefaultDllDirectories();
  if (set_default != nullptr && set_default(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  // Without the loader update: no current folder in the search at least.
  SetDllDirectoryW(L"");
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (FindSetDefaultDllDirectories() != nullptr) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  // Without the flags: by full path; the DLLs it depends on then come from
  // its own folder, the system folder, first.
  wchar_t folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path(folder, n);
  path += L'\\';
  path += name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace nomadkit::sys
