#include <windows.h>

#include <string>

#include "nomadkit/sys/dll_search.h"
#include "nomadkit/sys/system_library_win32.h"

namespace nomadkit::sys {
namespace {

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

// Present from Windows 8 on (built in), and on Windows 7 with the 2011
// loader update (KB2533623), together with the LOAD_LIBRARY_SEARCH_* flags. kernel32 is mapped into
// every process before its first instruction, so GetModuleHandleW finds it
// without loading anything.
SetDefaultDllDirectoriesFn FindSetDefaultDllDirectories() {
  return Lookup<SetDefaultDllDirectoriesFn>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
}

// DLLs that system DLLs load by name after start-up, for the error box:
// user32 loads the visual styles (uxtheme.dll, which loads dwmapi.dll) for a
// box drawn with Common Controls 6. Neither is a KnownDLL.
constexpr const wchar_t* kLoadedLater[] = {L"uxtheme.dll", L"dwmapi.dll"};

}  // namespace

void RestrictDllSearch() {
  SetDefaultDllDirectoriesFn set_default = FindSetDefaultDllDirectories();
  if (set_default != nullptr && set_default(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  RestrictDllSearchWithoutLoaderUpdate();
}

void RestrictDllSearchWithoutLoaderUpdate() {
  SetDllDirectoryW(L"");
  // A DLL already loaded is taken by its name from then on, whatever folder
  // it came from, without a search. Kept loaded for the process's life.
  for (const wchar_t* name : kLoadedLater) LoadSystemLibrary(name);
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
