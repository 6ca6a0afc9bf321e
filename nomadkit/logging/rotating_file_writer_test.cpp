/*
 * Drives the rotating writer against real files in a temporary folder and compares the errors,
 * names and contents that result. In the rotation tests a write after the rotation shows which
 * file the writer now holds. kOpenFileMoves adapts the expected results to whether an open log
 * file can be renamed. The tests that move or remove the log file under an open writer are built
 * only where the system is not Windows.
 */
#include "nomadkit/logging/rotating_file_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "nomadkit/testing/temp_dir.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace nomadkit::logging {
namespace {

using testutil::TempDir;

using Files = std::map<std::string, std::string>;  // name -> content

constexpr const char* kLog = "quayshell.log";

#ifdef _WIN32
// The log file is open without permission to delete or rename it, so it
// cannot be moved aside while the writer holds it.
constexpr bool kOpenFileMoves = false;
#else
constexpr bool kOpenFileMoves = true;
#endif

// Subfolders are left out, so a case with a folder compares only its files. A failed listing is
// recorded as a test failure without ending the test.
Files ListFiles(const TempDir& dir) {
  Files files;
  auto [entries, err] = sys::ReadDir(dir.path());
  EXPECT_FALSE(err) << err.message();
  for (const auto& e : entries) {
    if (!e.is_dir) files[e.name] = dir.Read(e.name);
  }
  return files;
}

// Each call is built to pass the earlier checks and fail at the next one, so each brings back a
// different error.
TEST(OpenLog, ChecksInOrder) {
  TempDir dir;
  dir.Write("plain", "x");
  ASSERT_FALSE(sys::MkdirAll(dir.Join("folder")));

  auto [w1, e1] = RotatingFileWriter::open("", 5);
  EXPECT_EQ(e1.message(), "Wrong log path");

  auto [w2, e2] = RotatingFileWriter::open(dir.Join("missing/quayshell.log"), 5);
  EXPECT_TRUE(e2.IsNotExist()) << e2.message();  // the folder query's own error

  // The parent is the regular file "plain": the query for it succeeds, and the is_dir check then
  // refuses it.
  auto [w3, e3] = RotatingFileWriter::open(dir.Join("plain") + sys::kSeparator + kLog, 5);
  EXPECT_EQ(e3.message(), "Path to log file " + dir.Join("plain") + " is not directory");

  auto [w4, e4] = RotatingFileWriter::open(dir.Join("folder"), 5);
  EXPECT_EQ(e4.message(), "File " + dir.Join("folder") + " is a directory");

  // The count is checked after the file has been opened, so this failing call still leaves an
  // empty log file behind.
  auto [w5, e5] = RotatingFileWriter::open(dir.Join(kLog), -1);
  EXPECT_EQ(e5.message(), "numfiles must be 0 or more");

  for (auto* w : {&w1, &w2, &w3, &w4, &w5}) EXPECT_EQ(*w, nullptr);
}

TEST(OpenLog, CreatesAMissingFileEmptyAndAppendsToAnExistingOne) {
  TempDir dir;
  {
    // The inner scope ends the first writer before the test rewrites the file itself.
    auto [w, err] = RotatingFileWriter::open(dir.Join(kLog), 0);
    ASSERT_FALSE(err) << err.message();
    EXPECT_EQ(dir.Read(kLog), "");
  }
  dir.Write(kLog, "earlier\n");
  auto [w, err] = RotatingFileWriter::open(dir.Join(kLog), 5);
  ASSERT_FALSE(err) << err.message();
  auto [n, werr] = w->write("later\n");
  EXPECT_FALSE(werr);
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(dir.Read(kLog), "earlier\nlater\n");
}

struct RotationCase {
  const char* name;
  int copies;
  // Must contain the log file: where open files cannot move, the expected content is built with
  // before.at(kLog), which throws without it.
  Files before;  // quayshell.log among them
  // Created before the writer opens. With copies above 0, a folder of any name beside the log
  // stops the rotation.
  std::vector<std::string> folders;
  Files after;  // after the rotation and a write of "new\n"
  // Empty when the rotation should succeed.
  std::string error;
};

// Copies are shifted from the highest number down, so ".4" becomes ".5" before ".3" takes the name
// ".4". With five copies the old ".5" is deleted first, because 5 >= copies.
TEST(Rotate, NumberedCopies) {
  const RotationCase cases[] = {
      {"five copies: the fifth deleted, the others shifted",
       5,
       {{kLog, "L"},
        {"quayshell.log.1", "1"},
        {"quayshell.log.2", "2"},
        {"quayshell.log.3", "3"},
        {"quayshell.log.4", "4"},
        {"quayshell.log.5", "5"}},
       {},
       {{kLog, "new\n"},
        {"quayshell.log.1", "L"},
        {"quayshell.log.2", "1"},
        {"quayshell.log.3", "2"},
        {"quayshell.log.4", "3"},
        {"quayshell.log.5", "4"}},
       ""},
      {"no copies yet", 5, {{kLog, "L"}}, {}, {{kLog, "new\n"}, {"quayshell.log.1", "L"}}, ""},
      {"gaps stay",
       5,
       {{kLog, "L"}, {"quayshell.log.2", "2"}},
       {},
       {{kLog, "new\n"}, {"quayshell.log.1", "L"}, {"quayshell.log.3", "2"}},
       ""},
      {"other names untouched, copies past the count deleted",
       5,
       {{kLog, "L"},
        {"quayshell.log.old", "o"},
        {"quayshell.log.7.bak", "b"},
        {"quayshell.log.9", "9"},
        {"quayshell.log.1", "1"},
        {"other.log.1", "x"}},
       {},
       {{kLog, "new\n"},
        {"quayshell.log.1", "L"},
        {"quayshell.log.2", "1"},
        {"quayshell.log.old", "o"},
        {"quayshell.log.7.bak", "b"},
        {"other.log.1", "x"}},
       ""},
      {"two copies kept",
       2,
       {{kLog, "L"}, {"quayshell.log.1", "1"}, {"quayshell.log.2", "2"}},
       {},
       {{kLog, "new\n"}, {"quayshell.log.1", "L"}, {"quayshell.log.2", "1"}},
       ""},
      {"a folder stops the rotation; earlier deletions stay done",
       5,
       {{kLog, "L"}, {"quayshell.log.1", "1"}, {"quayshell.log.9", "9"}},
       {"sub"},
       {{kLog, "Lnew\n"}, {"quayshell.log.1", "1"}},
       "Rotation problem: File sub is directory"},
      {"copies 0 with the file in place moves nothing",
       0,
       {{kLog, "L"}, {"quayshell.log.1", "1"}, {"quayshell.log.9", "9"}},
       {},
       {{kLog, "Lnew\n"}, {"quayshell.log.1", "1"}, {"quayshell.log.9", "9"}},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, content] : c.before) dir.Write(name, content);
    for (const auto& folder : c.folders) ASSERT_FALSE(sys::MkdirAll(dir.Join(folder)));
    auto [w, err] = RotatingFileWriter::open(dir.Join(kLog), c.copies);
    ASSERT_FALSE(err) << err.message();

    // Counts the calls of on_done, which must run exactly once, also in the case where the
    // rotation fails.
    int done = 0;
    Error rerr = w->rotate([&] { ++done; });
    EXPECT_EQ(rerr.message(), c.error);
    EXPECT_EQ(done, 1);
    // After a rotation that moved nothing, these bytes follow the old content ("Lnew\n"); after a
    // full one they stand alone in the fresh file.
    ASSERT_FALSE(w->write("new\n").err);

    Files want = c.after;
    // The numbered copies are closed files and still shift, so only ".1" is missing from the
    // expected set. With copies 0 or an early error the log file is not renamed at all, and
    // c.after holds as it is.
    if (!kOpenFileMoves && c.copies > 0 && c.error.empty()) {
      // The move to ".1" fails and the same file is opened again.
      want.erase("quayshell.log.1");
      want[kLog] = c.before.at(kLog) + "new\n";
    }
    EXPECT_EQ(ListFiles(dir), want);
  }
}

#ifndef _WIN32
// Another program may move the log file away; only POSIX lets it while the
// file is open.
TEST(Rotate, CopiesZeroFollowsAFileMovedAway) {
  TempDir dir;
  dir.Write(kLog, "L");
  auto [w, err] = RotatingFileWriter::open(dir.Join(kLog), 0);
  ASSERT_FALSE(err);
  // The writer's open file goes along with the rename. The rotation then finds nothing under the
  // log name and creates a fresh file there, so "moved.log" keeps just "L".
  ASSERT_FALSE(sys::Rename(dir.Join(kLog), dir.Join("moved.log")));
  EXPECT_FALSE(w->rotate());
  ASSERT_FALSE(w->write("new\n").err);
  EXPECT_EQ(ListFiles(dir), (Files{{kLog, "new\n"}, {"moved.log", "L"}}));
}

TEST(Rotate, AFreshFileThatCannotBeOpenedLeavesTheOldOneCurrent) {
  TempDir dir;
  dir.Write(kLog, "L");
  auto [w, err] = RotatingFileWriter::open(dir.Join(kLog), 0);
  ASSERT_FALSE(err);
  ASSERT_FALSE(sys::Rename(dir.Join(kLog), dir.Join("moved.log")));
  // In its place a link into a folder that does not exist: the log file is
  // gone, and creating it fails.
  ASSERT_EQ(::symlink(dir.Join("missing/quayshell.log").c_str(), dir.Join(kLog).c_str()), 0);
  // The current file is swapped only after the fresh one has been opened, so this failure returns
  // before the writer gives up the file it holds.
  Error rerr = w->rotate();
  EXPECT_TRUE(rerr.IsNotExist()) << rerr.message();
  ASSERT_FALSE(w->write("new\n").err);
  // The writer still holds the file it opened under the old name, so the bytes land in
  // "moved.log".
  EXPECT_EQ(dir.Read("moved.log"), "Lnew\n");
}

TEST(Rotate, AnUnlistableFolderChangesNothing) {
  TempDir dir;
  // Fails on the missing folder; the rest of the test uses the second writer.
  auto [w, err] = RotatingFileWriter::open(dir.Join("log/quayshell.log"), 5);
  ASSERT_TRUE(err);  // no folder yet
  ASSERT_FALSE(sys::MkdirAll(dir.Join("log")));
  auto [w2, err2] = RotatingFileWriter::open(dir.Join("log/quayshell.log"), 5);
  ASSERT_FALSE(err2);
  // The folder has to be empty before it can be removed, and POSIX allows an open file to be
  // unlinked.
  ASSERT_FALSE(sys::Remove(dir.Join("log/quayshell.log")));
  ASSERT_FALSE(sys::Remove(dir.Join("log")));
  // Listing the folder is the first step of a rotation, so its failure returns before anything is
  // deleted, renamed or reopened.
  EXPECT_TRUE(w2->rotate().IsNotExist());
  // An unlinked file lives on while it is open, so the write succeeds although no name leads to
  // it.
  EXPECT_FALSE(w2->write("still open\n").err);
}
#endif

// A rotate that comes while another one runs returns at once and rotates
// nothing, however close the two are: checking the mark and claiming it are
// one step.
TEST(Rotate, ASecondRotateWhileOneRunsReturnsWithoutRotating) {
  TempDir dir;
  auto [w, err] = RotatingFileWriter::open(dir.Join(kLog), 5);
  ASSERT_FALSE(err);
  ASSERT_FALSE(w->write("first\n").err);
  // Lets the callback wait for the second rotate with a time limit, which join does not offer.
  std::promise<void> second_returned;
  std::future<void> returned = second_returned.get_future();
  std::thread second;
  // on_done runs while the rotation mark is still set, so a rotate started inside it is certain to
  // meet a running one, without relying on timing.
  EXPECT_FALSE(w->rotate([&] {
    second = std::thread([&] {
      EXPECT_FALSE(w->rotate());
      second_returned.set_value();
    });
    // The limit only keeps a broken build from hanging; it is no claim about
    // speed.
    EXPECT_EQ(returned.wait_for(std::chrono::minutes(2)), std::future_status::ready);
  }));
  // A std::thread destroyed while still joinable terminates the program, so it is joined before
  // the test can leave early.
  second.join();
  ASSERT_FALSE(w->write("after\n").err);
  // Had the second call rotated too, "first\n" would sit in ".2" and ".1" would be empty.
  const Files want = kOpenFileMoves ? Files{{kLog, "after\n"}, {"quayshell.log.1", "first\n"}}
                                    : Files{{kLog, "first\nafter\n"}};
  EXPECT_EQ(ListFiles(dir), want);
}

// Six rotations with three copies: the fourth deletes entry 0, the fifth entry 1 and the sixth
// entry 2, which leaves entries 5, 4 and 3 in ".1" to ".3". The log is empty because the last step
// was a rotation. Where the open file cannot move, all six entries stay in it.
TEST(Rotate, RepeatedRotationsKeepAtMostTheCopiesCount) {
  TempDir dir;
  auto [w, err] = RotatingFileWriter::open(dir.Join(kLog), 3);
  ASSERT_FALSE(err);
  for (int i = 0; i < 6; ++i) {
    ASSERT_FALSE(w->write("entry " + std::to_string(i) + "\n").err);
    ASSERT_FALSE(w->rotate());
  }
  Files want = kOpenFileMoves
                   ? Files{{kLog, ""},
                           {"quayshell.log.1", "entry 5\n"},
                           {"quayshell.log.2", "entry 4\n"},
                           {"quayshell.log.3", "entry 3\n"}}
                   : Files{{kLog, "entry 0\nentry 1\nentry 2\nentry 3\nentry 4\nentry 5\n"}};
  EXPECT_EQ(ListFiles(dir), want);
}

}  // namespace
}  // namespace nomadkit::logging
