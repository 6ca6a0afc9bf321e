#include "nomadkit/proc/lookpath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nomadkit::proc {
namespace {

using Names = std::vector<std::string>;

TEST(ProgramCandidatesTest, Windows) {
  struct Case {
    std::string command, path, pathext;
    Names want;
  } cases[] = {
      // A bare name without extension: each folder, each extension, in order.
      {"git", "C:\\a;D:\\b\\", ".EXE;.BAT", {"C:\\a\\git.EXE", "C:\\a\\git.BAT", "D:\\b\\git.EXE", "D:\\b\\git.BAT"}},
      // With an extension the name itself comes first at each place.
      {"run.bat", "C:\\a", ".EXE", {"C:\\a\\run.bat", "C:\\a\\run.bat.EXE"}},
      // Empty entries are skipped (no current folder), quoted ones unquoted.
      {"x", ";\"C:\\Program Files\\y\";;", ".EXE", {"C:\\Program Files\\y\\x.EXE"}},
      // "." is searched only because PATH names it.
      {"x", ".;C:\\a", ".EXE", {".\\x.EXE", "C:\\a\\x.EXE"}},
      // Extensions without a dot get one; unset PATHEXT means the default list.
      {"x", "C:\\a", "exe", {"C:\\a\\x.exe"}},
      {"x", "C:\\a", "", {"C:\\a\\x.COM", "C:\\a\\x.EXE", "C:\\a\\x.BAT", "C:\\a\\x.CMD"}},
      // A colon, backslash or slash names one place only.
      {"C:\\t\\x.exe", "C:\\a", ".EXE", {"C:\\t\\x.exe", "C:\\t\\x.exe.EXE"}},
      {"sub/x", "C:\\a", ".EXE", {"sub/x.EXE"}},
      {"C:x", "C:\\a", ".EXE", {"C:x.EXE"}},
      // A dot in a folder name is no extension.
      {"C:\\v1.2\\x", "", ".EXE", {"C:\\v1.2\\x.EXE"}},
      // Nothing to look for.
      {"", "C:\\a", ".EXE", {}},
      {"x", "", ".EXE", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramCandidates(c.command, c.path, c.pathext, PathStyle::kWindows), c.want)
        << c.command << " PATH=" << c.path;
  }
}

TEST(ProgramCandidatesTest, Posix) {
  struct Case {
    std::string command, path;
    Names want;
  } cases[] = {
      {"git", "/usr/bin:/bin/", {"/usr/bin/git", "/bin/git"}},
      {"run.sh", "/a", {"/a/run.sh"}},
      {"x", "::/a:", {"/a/x"}},
      {"./x", "/a", {"./x"}},
      {"/opt/x", "/a", {"/opt/x"}},
      {"app\\x", "/a", {"app/x"}},  // a Windows-form path from the frame
      {"C:x", "/a", {"/a/C:x"}},    // a colon is an ordinary character here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramCandidates(c.command, c.path, ".EXE", PathStyle::kPosix), c.want) << c.command;
  }
}

TEST(NotFoundErrorTest, ExactText) {
  Error err = NotFoundError("docker-machine");
  EXPECT_EQ(err.message(), "exec: \"docker-machine\": executable file not found in %PATH%");
  EXPECT_TRUE(err.IsNotExist());
}

}  // namespace
}  // namespace nomadkit::proc
