/*
 * Pins the lexical path functions and the choice of the program's own path, mainly with tables of
 * inputs and expected results. Each table loop streams the input into its failure message, so a
 * broken row names itself. Expectations passed through Sep follow the platform separator; those
 * compared directly must come out the same on every platform. Only the Abs test depends on the
 * process's current folder.
 */
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/args.h"

#include <gtest/gtest.h>

namespace nomadkit::sys {
namespace {

// Expected results are written with backslashes; the native build uses
// forward slashes.
std::string Sep(std::string s) {
  for (char& c : s) {
    if (c == '\\') c = kSeparator;
  }
  return s;
}

// A ".." at a root is dropped, while in a relative path one that climbs past the start is kept.
// "C:" alone has an empty rest, which becomes ".", hence "C:.".
TEST(PathTest, Clean) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"", "."},
      {"C:\\a\\b", "C:\\a\\b"},
      {"C:/a//b/", "C:\\a\\b"},
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"C:\\..\\a", "C:\\a"},
      {"C:\\", "C:\\"},
      {"C:", "C:."},
      {"a\\..\\..\\b", "..\\b"},
      {"\\\\server\\share\\x\\..\\y", "\\\\server\\share\\y"},
      {"/usr//lib/./x", "\\usr\\lib\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Clean(c.in), Sep(c.want)) << c.in;
}

TEST(PathTest, DirAndBase) {
  EXPECT_EQ(Dir("C:\\Tools\\quayshell\\quayshell.exe"), Sep("C:\\Tools\\quayshell"));
  EXPECT_EQ(Dir("C:/Tools/./x/../quayshell/quayshell.exe"), Sep("C:\\Tools\\quayshell"));
  EXPECT_EQ(Dir("quayshell.exe"), ".");
  EXPECT_EQ(Dir("C:\\quayshell.exe"), Sep("C:\\"));
  EXPECT_EQ(Base("C:\\Tools\\quayshell.log"), "quayshell.log");
  EXPECT_EQ(Base("log/quayshell.log"), "quayshell.log");
}

// No Sep here: the added separator is a backslash even where kSeparator is a slash.
TEST(PathTest, WithTrailingSeparatorAddsOneBackslashOnlyWhereNoneEnds) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Program Files\\Oracle\\VirtualBox", "C:\\Program Files\\Oracle\\VirtualBox\\"},
      {"C:\\VirtualBox\\", "C:\\VirtualBox\\"},
      {"C:/VirtualBox/", "C:/VirtualBox/"},  // a slash is a separator too
      {"", ""},  // no folder: no root made of it
  };
  for (const auto& [folder, want] : cases) EXPECT_EQ(WithTrailingSeparator(folder), want) << folder;
}

TEST(PathTest, AbsIsCleanAndAbsolute) {
  auto [wd, err] = Getwd();
  ASSERT_FALSE(err) << err.message();
  auto [abs, aerr] = Abs("x/./y/../z");
  ASSERT_FALSE(aerr) << aerr.message();
  // "y/.." cancels out and leaves x/z; Clean also folds the doubled separator if the current
  // folder is a root.
  EXPECT_EQ(abs, Clean(wd + "/x/z"));
  EXPECT_TRUE(IsAbs(abs));
  auto [same, serr] = Abs(wd);
  ASSERT_FALSE(serr);
  EXPECT_EQ(same, Clean(wd));
}

// A quoted name ends at the next quote even after a backslash, which does not escape it; an
// unquoted one ends at a space or tab.
TEST(ArgsTest, ProgramNameFromCommandLine) {
  struct Case {
    const char* cmdline;
    const char* want;
  } cases[] = {
      {"quayshell.exe", "quayshell.exe"},
      {"C:\\Tools\\qs\\quayshell.exe --x y", "C:\\Tools\\qs\\quayshell.exe"},
      {"\"C:\\My Tools\\quayshell.exe\" a b", "C:\\My Tools\\quayshell.exe"},
      {"\"C:\\A&B (x)\\\"quayshell.exe", "C:\\A&B (x)\\"},
      {"C:\\a\\q.exe\t--tab", "C:\\a\\q.exe"},
      {"\"unterminated path", "unterminated path"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramName(c.cmdline), c.want) << c.cmdline;
}

// "C:quayshell.exe" has no separator, yet its volume counts as a folder part, so it is kept.
TEST(ArgsTest, ProgramPathKeepsAFolderPartAndReplacesABareName) {
  const std::string module = "C:\\Tools\\qs\\quayshell.exe";
  struct Case {
    const char* first;
    std::string want;
  } cases[] = {
      {"quayshell", module},
      {"quayshell.exe", module},
      {"", module},
      {"C:\\Other\\quayshell.exe", "C:\\Other\\quayshell.exe"},
      {".\\quayshell.exe", ".\\quayshell.exe"},
      {"..\\qs\\quayshell.exe", "..\\qs\\quayshell.exe"},
      {"sub/quayshell", "sub/quayshell"},
      {"C:quayshell.exe", "C:quayshell.exe"},
      {"\\\\server\\share\\quayshell.exe", "\\\\server\\share\\quayshell.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseOwnProgramPath(c.first, module), c.want) << c.first;
}

}  // namespace
}  // namespace nomadkit::sys
