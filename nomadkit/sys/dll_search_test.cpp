// DLL loading restricted to the system folder, in a program of its own: the
// restriction holds for the whole process from the moment it is set.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "nomadkit/sys/dll_search.h"
#include "nomadkit/sys/system_library_win32.h"

namespace nomadkit::sys {
namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

std::wstring ModulePath(HMODULE module) {
  wchar_t buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(module, buf, MAX_PATH);
  return std::wstring(buf, n);
}

TEST(DllSearchTest, OnlyTheSystemFolderOnceRestricted) {
  // planted.dll lies beside this program, where the default search finds it.
  HMODULE planted = LoadLibraryW(L"planted.dll");
  ASSERT_NE(planted, nullptr) << "the fixture DLL is not beside the test program";
  FreeLibrary(planted);
  // Nor does the system folder loader ever take it.
  EXPECT_EQ(LoadSystemLibrary(L"planted.dll"), nullptr);

  RestrictDllSearch();

  EXPECT_EQ(LoadLibraryW(L"planted.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadSystemLibrary(L"planted.dll"), nullptr);

  wchar_t system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(n, 0u);
  for (const wchar_t* name : {L"user32.dll", L"kernel32.dll"}) {
    HMODULE module = LoadSystemLibrary(name);
    ASSERT_NE(module, nullptr) << GetLastError();
    EXPECT_EQ(Lower(ModulePath(module)), Lower(std::wstring(system, n) + L"\\" + name));
  }
}

// The fallback for Windows 7 without the loader update, reached directly:
// the error box's visual-style DLLs are loaded from the system folder at
// once, and a later load by name, as user32 makes it, finds those.
TEST(DllSearchTest, FallbackLoadsTheErrorBoxsDllsFromTheSystemFolder) {
  RestrictDllSearchWithoutLoaderUpdate();

  wchar_t system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(n, 0u);
  for (const wchar_t* name : {L"uxtheme.dll", L"dwmapi.dll"}) {
    HMODULE loaded = GetModuleHandleW(name);
    ASSERT_NE(loaded, nullptr) << "not loaded in advance";
    EXPECT_EQ(Lower(ModulePath(loaded)), Lower(std::wstring(system, n) + L"\\" + name));
    HMODULE later = LoadLibraryW(name);
    EXPECT_EQ(later, loaded);
    if (later != nullptr) FreeLibrary(later);
  }
  // The current folder is out of the search.
  wchar_t dll_dir[MAX_PATH] = L"unset";
  EXPECT_EQ(GetDllDirectoryW(MAX_PATH, dll_dir), 0u);
  EXPECT_EQ(std::wstring(dll_dir), L"");
}

}  // namespace
}  // namespace nomadkit::sys
