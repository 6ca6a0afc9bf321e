// A DLL loaded from the system folder only, whatever the search order of the
// process, and the functions found in a loaded module. Only _win32.cpp files include this header.
#pragma once

#include <windows.h>

namespace nomadkit::sys {

// name: a file name such as L"user32.dll", never a path. Where the loader
// knows LOAD_LIBRARY_SEARCH_SYSTEM32 it searches the system folder alone;
// elsewhere the DLL is loaded by the system folder's full path. Null on
// failure, GetLastError telling why.
//
// The module stays loaded for the life of the process, on purpose: user32
// must not be unloaded once it has shown a window, and each load only counts
// up a reference of a module that is already mapped.
HMODULE LoadSystemLibrary(const wchar_t* name);

// The function name of module as the function pointer type Fn; null where
// module is null or lacks it. GetProcAddress's FARPROC is cast to Fn here
// alone.
template <typename Fn>
Fn Lookup(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace nomadkit::sys
