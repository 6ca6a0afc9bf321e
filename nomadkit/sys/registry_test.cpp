// The registry reader under Wine, on a key of this test program's own below
// HKLM\SOFTWARE (the prefix's machine-wide part), written with advapi32
// directly and removed again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "nomadkit/sys/registry.h"

namespace nomadkit::sys {
namespace {

class RegistryTest : public ::testing::Test {
 protected:
  const std::wstring key = L"SOFTWARE\\quayshell-tests\\registry-" + std::to_wstring(GetCurrentProcessId());
  const std::string key8 = "SOFTWARE\\quayshell-tests\\registry-" + std::to_string(GetCurrentProcessId());

  // Writes value name as raw bytes of type in the given view.
  void Set(REGSAM view, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &k,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  void SetText(REGSAM view, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    Set(view, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  void TearDown() override {
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), view, 0);
      RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\quayshell-tests", view, 0);  // once it is empty
    }
  }
};

TEST_F(RegistryTest, TextsAsStored) {
  SetText(KEY_WOW64_64KEY, L"InstallDir", L"C:\\Program Files\\Oracle\\VirtualBox\\");
  SetText(KEY_WOW64_64KEY, L"Expand", L"%ProgramFiles%\\x", REG_EXPAND_SZ);
  SetText(KEY_WOW64_64KEY, L"Letters", L"D:\\T\u00f6\u00f6ls\\\u6771\u4eac");
  // Stored without its closing NUL, as a careless installer may write it.
  const std::wstring bare = L"C:\\bare";
  Set(KEY_WOW64_64KEY, L"Bare", REG_SZ, bare.data(), static_cast<DWORD>(bare.size() * sizeof(wchar_t)));
  const DWORD number = 6;
  Set(KEY_WOW64_64KEY, L"Number", REG_DWORD, &number, sizeof number);

  EXPECT_EQ(ReadMachineText(key8, "InstallDir"), "C:\\Program Files\\Oracle\\VirtualBox\\");
  EXPECT_EQ(ReadMachineText(key8, "installdir"), "C:\\Program Files\\Oracle\\VirtualBox\\");
  EXPECT_EQ(ReadMachineText(key8, "Expand"), "%ProgramFiles%\\x");
  EXPECT_EQ(ReadMachineText(key8, "Letters"), "D:\\T\xc3\xb6\xc3\xb6ls\\\xe6\x9d\xb1\xe4\xba\xac");
  EXPECT_EQ(ReadMachineText(key8, "Bare"), "C:\\bare");
  EXPECT_EQ(ReadMachineText(key8, "Number"), std::nullopt);
  EXPECT_EQ(ReadMachineText(key8, "Missing"), std::nullopt);
  EXPECT_EQ(ReadMachineText(key8 + "\\Missing", "InstallDir"), std::nullopt);
  EXPECT_EQ(ReadMachineText(key8, std::string("Install\0Dir", 11)), std::nullopt);
}

// A 64-bit VirtualBox records itself in the 64-bit view; the 32-bit view
// (WOW6432Node) may hold an old 32-bit installation's folder.
TEST_F(RegistryTest, TheSixtyFourBitView) {
  SetText(KEY_WOW64_32KEY, L"InstallDir", L"C:\\Program Files (x86)\\old\\");
  EXPECT_EQ(ReadMachineText(key8, "InstallDir"), std::nullopt);
  SetText(KEY_WOW64_64KEY, L"InstallDir", L"C:\\Program Files\\Oracle\\VirtualBox\\");
  EXPECT_EQ(ReadMachineText(key8, "InstallDir"), "C:\\Program Files\\Oracle\\VirtualBox\\");
}

}  // namespace
}  // namespace nomadkit::sys
