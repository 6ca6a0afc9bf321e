// Where the program takes DLLs from.
//
// Windows looks for a DLL named without a folder in the program's own folder
// first, and then in the system folders, the current folder and along PATH.
// A launcher that runs from a USB stick or a Downloads folder must never pick
// up a DLL planted there, so the program calls RestrictDllSearch first thing
// in main, before anything can load a DLL, and loads the few DLLs it needs by
// name through LoadSystemLibrary (system_library_win32.h).
#pragma once

namespace nomadkit::sys {

// Windows 8 and later, and Windows 7 with the 2011 loader update
// (KB2533623): every DLL named without a folder, whoever loads it, comes from
// the system folder only (SetDefaultDllDirectories with
// LOAD_LIBRARY_SEARCH_SYSTEM32).
//
// Windows 7 without that update has no means to take the program's own
// folder out of the search; RestrictDllSearchWithoutLoaderUpdate does what it
// can there. Elsewhere nothing to do.
void RestrictDllSearch();

// The fallback of RestrictDllSearch, called by it only where the loader
// lacks SetDefaultDllDirectories; its own entry so that tests can reach it.
// What it guarantees:
//   - the current folder is out of the search (SetDllDirectoryW with an
//     empty text);
//   - the DLLs the program loads itself come from the system folder, by its
//     full path (LoadSystemLibrary);
//   - the DLLs that the error box loads later by name (the visual styles:
//     uxtheme.dll and dwmapi.dll) are loaded now from the system folder, with
//     their own dependencies from there too, so that the later load finds
//     them loaded and searches nothing.
// Any other DLL that a system DLL loads later by name is still looked for in
// the program's own folder first.
void RestrictDllSearchWithoutLoaderUpdate();

}  // namespace nomadkit::sys
