// Where the program takes DLLs from.
//
// Windows looks for a DLL named without a folder in the program's own folder
// first, and then in the current folder and along PATH. A launcher that runs
// from a USB stick or a Downloads folder must never pick up a DLL planted
// there, so the program calls RestrictDllSearch first thing in main, before
// anything can load a DLL, and loads the few DLLs it needs by name through
// LoadSystemLibrary (system_library_win32.h).
#pragma once

namespace nomadkit::sys {

// Windows: DLLs named without a folder come from the system folder only
// (SetDefaultDllDirectories with LOAD_LIBRARY_SEARCH_SYSTEM32). Windows 7 and
// 8 without the 2011 loader update lack that function: there the current
// folder is at least taken out of the search (SetDllDirectoryW with an empty
// text), and LoadSystemLibrary loads by the system folder's full path.
// Elsewhere nothing to do.
void RestrictDllSearch();

}  // namespace nomadkit::sys
