#include "nomadkit/sys/workdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "nomadkit/sys/fs.h"
#include "nomadkit/testing/temp_dir.h"

namespace nomadkit::sys {
namespace {

TEST(WorkdirTest, Utf16LengthCountsUnitsNotBytes) {
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("C:\\x"), 4u);
  EXPECT_EQ(Utf16Length("\xC3\xA4\xE6\x9D\xB1"), 2u);   // two characters of two and three bytes
  EXPECT_EQ(Utf16Length("\xF0\x9F\x90\xB3"), 2u);       // one character beyond U+FFFF: a pair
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
}

TEST(WorkdirTest, WorkingFolderKeepsAShortNameAsItIs) {
  for (const std::string dir : {"", "C:\\Tools\\qs\\app", "\\\\server\\share\\qs\\app"}) {
    auto [got, err] = WorkingFolder(dir);
    EXPECT_FALSE(err) << dir;
    EXPECT_EQ(got, dir);
  }
}

#ifdef _WIN32
// A folder too deep under its own name works under its short (8.3) name when
// that is short enough; a folder of names that are already short does not.
TEST(WorkdirTest, WorkingFolderFallsBackOnTheShortName) {
  testutil::TempDir temp("workdir");
  std::string long_names = temp.path(), short_names = temp.path();
  for (int i = 0; i < 6; ++i) {
    long_names += "\\a folder name long enough to need a short one " + std::to_string(i);
  }
  for (int i = 0; i < 30; ++i) short_names += "\\d" + std::to_string(1000000 + i);
  ASSERT_FALSE(MkdirAll(long_names));
  ASSERT_FALSE(MkdirAll(short_names));

  auto [got, err] = WorkingFolder(long_names);
  if (err) {
    std::printf("this volume keeps no short names: %s\n", err.message().c_str());
  } else {
    EXPECT_FALSE(CheckWorkingFolder(got)) << got;
    EXPECT_TRUE(Stat(got).value.is_dir) << got;
  }

  auto [none, nerr] = WorkingFolder(short_names);
  ASSERT_TRUE(nerr) << none;
  EXPECT_EQ(nerr.message(), CheckWorkingFolder(short_names).message());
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
