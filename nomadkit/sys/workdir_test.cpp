#include "nomadkit/sys/workdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "nomadkit/sys/wide.h"
#endif

#include "nomadkit/sys/fs.h"
#include "nomadkit/testing/temp_dir.h"

namespace nomadkit::sys {
namespace {

TEST(WorkdirTest, Utf16LengthCountsUnitsNotBytes) {
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("C:\\x"), 4u);
  EXPECT_EQ(Utf16Length("\xC3\xA4\xE6\x9D\xB1"), 2u);   // two characters of two and three bytes
  EXPECT_EQ(Utf16Length("\xF0\x9F\x90\xB3"), 2u);       // one character beyond U+FFFF: a pair
  EXPECT_EQ(Utf16Length("\xEF\xBF\xBF"), 1u);           // U+FFFF, the last of one unit
  EXPECT_EQ(Utf16Length("\xF0\x90\x80\x80"), 2u);       // U+10000, the first of two
  EXPECT_EQ(Utf16Length("a\xFF" "b"), 3u);              // a stray byte counts once
}

// 258 characters is the longest name without the closing backslash; with it,
// 259. Characters, not bytes: 'ä' is two bytes and one unit.
TEST(WorkdirTest, CheckNamesTheLimitPastMaxPath) {
  const std::string base = "C:\\" + std::string(200, 'd') + "\\";
  struct Case {
    std::string dir;
    bool ok;
  } cases[] = {
      {"", true},
      {"C:\\", true},
      {base + std::string(54, 'a'), true},             // 258
      {base + std::string(54, 'a') + "\\", true},      // 258 and the backslash
      {base + std::string(55, 'a'), false},            // 259
      {base + std::string(55, 'a') + "\\", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!CheckWorkingFolder(c.dir), c.ok) << c.dir.size();
  }
  std::string umlauts;
  for (int i = 0; i < 55; ++i) umlauts += "\xC3\xA4";
  EXPECT_FALSE(CheckWorkingFolder(base + umlauts.substr(0, 108)));  // 54 characters, 108 bytes
  Error err = CheckWorkingFolder(base + umlauts);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "working folder " + base + umlauts +
                               ": 259 characters, longer than the 258 Windows allows (MAX_PATH)");
  // The closing backslash is not counted in the message.
  err = CheckWorkingFolder(base + umlauts + "\\");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "working folder " + base + umlauts +
                               "\\: 259 characters, longer than the 258 Windows allows (MAX_PATH)");
}

// A program's path may take 259 characters (MAX_PATH less the NUL).
TEST(WorkdirTest, CheckProgramPathNamesTheLimitPastMaxPath) {
  const std::string base = "C:\\" + std::string(200, 'd') + "\\";  // 204
  EXPECT_FALSE(CheckProgramPath(""));
  EXPECT_FALSE(CheckProgramPath(base + std::string(51, 'b') + ".exe"));  // 259
  const std::string too_long = base + std::string(52, 'b') + ".exe";    // 260
  EXPECT_EQ(CheckProgramPath(too_long).message(),
            "program " + too_long + ": 260 characters, longer than the 259 Windows allows (MAX_PATH)");
  std::string umlauts;
  for (int i = 0; i < 51; ++i) umlauts += "\xC3\xA4";
  EXPECT_FALSE(CheckProgramPath(base + umlauts + ".exe"));  // 259 characters, 310 bytes
}

TEST(WorkdirTest, ExtendedLengthPathAndBack) {
  struct Case {
    const char* path;
    const char* extended;
  } cases[] = {
      {"C:\\Tools\\dt\\app", "\\\\?\\C:\\Tools\\dt\\app"},
      {"d:/Tools/dt", "\\\\?\\d:\\Tools\\dt"},
      {"\\\\server\\share\\dt", "\\\\?\\UNC\\server\\share\\dt"},
      {"\\\\?\\C:\\dt", "\\\\?\\C:\\dt"},
      {"\\\\.\\pipe\\x", "\\\\.\\pipe\\x"},
      {"dt\\app", "dt\\app"},
      {"C:dt", "C:dt"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtendedLengthPath(c.path), c.extended) << c.path;
  }
  EXPECT_EQ(OrdinaryPath("\\\\?\\C:\\DOCKER~1\\app"), "C:\\DOCKER~1\\app");
  EXPECT_EQ(OrdinaryPath("\\\\?\\UNC\\server\\share\\DOCKER~1"), "\\\\server\\share\\DOCKER~1");
  EXPECT_EQ(OrdinaryPath("C:\\dt"), "C:\\dt");
}

TEST(WorkdirTest, WorkingFolderKeepsAShortNameAsItIs) {
  for (const std::string dir : {"", "C:\\Tools\\qs\\app", "\\\\server\\share\\qs\\app"}) {
    auto [got, err] = WorkingFolder(dir);
    EXPECT_FALSE(err) << dir;
    EXPECT_EQ(got, dir);
  }
}

#ifdef _WIN32
// Creates path and its parents through the \\?\ form: Windows creates no
// folder past MAX_PATH otherwise, in a program that has not opted into long
// paths (Windows 10 1607 and later) or on older versions.
void MakeDeepFolders(const std::string& path) {
  const std::string extended = ExtendedLengthPath(path);
  for (std::size_t cut = extended.find('\\', 7); ; cut = extended.find('\\', cut + 1)) {
    const std::string part = extended.substr(0, cut);
    auto [wide, err] = Widen(part);
    ASSERT_FALSE(err);
    if (!CreateDirectoryW(wide.c_str(), nullptr)) {
      ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << part;
    }
    if (cut == std::string::npos) return;
  }
}

void MakeDeepFile(const std::string& path) {
  auto [wide, err] = Widen(ExtendedLengthPath(path));
  ASSERT_FALSE(err);
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  CloseHandle(h);
}

// A folder too deep under its own name works under its short (8.3) name when
// that is short enough; a folder of names that are already short does not.
// The same for a program's path.
TEST(WorkdirTest, WorkingFolderAndProgramFallBackOnTheShortName) {
  testutil::TempDir temp("workdir");
  std::string long_names = temp.path(), short_names = temp.path();
  for (int i = 0; i < 6; ++i) {
    long_names += "\\a folder name long enough to need a short one " + std::to_string(i);
  }
  for (int i = 0; i < 30; ++i) short_names += "\\d" + std::to_string(1000000 + i);
  MakeDeepFolders(long_names);
  MakeDeepFolders(short_names);
  const std::string program = long_names + "\\a program name long enough.exe";
  MakeDeepFile(program);

  auto [got, err] = WorkingFolder(long_names);
  if (err) {
    std::printf("this volume keeps no short names: %s\n", err.message().c_str());
  } else {
    EXPECT_FALSE(CheckWorkingFolder(got)) << got;
    EXPECT_TRUE(Stat(got).value.is_dir) << got;
    auto [short_program, perr] = ProgramPath(program);
    ASSERT_FALSE(perr) << perr.message();
    EXPECT_FALSE(CheckProgramPath(short_program)) << short_program;
    auto [info, serr] = Stat(short_program);
    EXPECT_TRUE(!serr && !info.is_dir) << short_program;
  }

  auto [none, nerr] = WorkingFolder(short_names);
  ASSERT_TRUE(nerr) << none;
  EXPECT_EQ(nerr.message(), CheckWorkingFolder(short_names).message());
  const std::string short_program = short_names + "\\p.exe";
  MakeDeepFile(short_program);
  EXPECT_EQ(ProgramPath(short_program).err.message(), CheckProgramPath(short_program).message());
}
#endif

TEST(WorkdirTest, CmdGetsTheFolderOnlyWithADriveLetter) {
  const std::string fallback = "C:\\Windows\\System32";
  struct Case {
    const char* dir;
    std::string want;
  } cases[] = {
      {"D:\\Tools\\dt\\app", "D:\\Tools\\dt\\app"},
      {"e:\\dt\\app", "e:\\dt\\app"},
      {"\\\\server\\share\\dt\\app", fallback},
      {"//server/share/dt/app", fallback},
      {"\\\\?\\C:\\dt\\app", fallback},
      {"app", fallback},
      {"", fallback},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderForCmd(c.dir, fallback), c.want) << c.dir;
}

}  // namespace
}  // namespace nomadkit::sys
