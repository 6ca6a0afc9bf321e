#include "nomadkit/sys/fs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "nomadkit/sys/env.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/testing/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>

#include "nomadkit/sys/fd_posix.h"
#endif

namespace nomadkit::sys {
namespace {

// A fresh folder named with a blank and non-ASCII letters, so every call is
// exercised with them.
class FsTest : public ::testing::Test {
 protected:
  testutil::TempDir dir_{"fs test \xC3\xA4\xC3\xB6"};
  std::string root_ = dir_.path();
};

TEST_F(FsTest, MkdirAllCreatesParentsAndAcceptsExisting) {
  std::string deep = root_ + "\\a\\b\\c";
  EXPECT_FALSE(MkdirAll(deep));
  EXPECT_FALSE(MkdirAll(deep));
  auto [info, err] = Stat(deep);
  ASSERT_FALSE(err);
  EXPECT_TRUE(info.is_dir);
}

TEST_F(FsTest, MkdirAllFailsOnFileInTheWay) {
  std::string file = root_ + "\\blocker";
  ASSERT_FALSE(WriteFile(file, "x"));
  Error err = MkdirAll(file);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "mkdir " + file + ": not a directory");
  EXPECT_TRUE(MkdirAll(file + "\\below"));
  EXPECT_TRUE(MkdirAll(""));
}

TEST_F(FsTest, StatOfMissingIsNotExist) {
  auto [info, err] = Stat(root_ + "\\missing");
  ASSERT_TRUE(err);
  EXPECT_TRUE(err.IsNotExist()) << err.message();
  auto [data, rerr] = ReadFile(root_ + "\\missing");
  EXPECT_TRUE(rerr.IsNotExist()) << rerr.message();
}

TEST_F(FsTest, IsFileAndIsFolderTellTheKindApart) {
  ASSERT_FALSE(WriteFile(root_ + "\\file", "x"));
  ASSERT_FALSE(Mkdir(root_ + "\\folder"));
  const struct {
    const char* name;
    bool file;
    bool folder;
  } cases[] = {{"file", true, false}, {"folder", false, true}, {"missing", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsFile(root_ + "\\" + c.name), c.file) << c.name;
    EXPECT_EQ(IsFolder(root_ + "\\" + c.name), c.folder) << c.name;
  }
}

TEST_F(FsTest, WriteReadAppendRenameRemove) {
  std::string f = root_ + "\\f.txt";
  ASSERT_FALSE(WriteFile(f, std::string("a\0b\n", 4)));
  EXPECT_EQ(ReadFile(f).value, std::string("a\0b\n", 4));
  {
    auto [file, err] = File::OpenAppend(f);
    ASSERT_FALSE(err) << err.message();
    EXPECT_EQ(file.Write("more").value, 4u);
    // The file stays readable by others while it is open.
    EXPECT_EQ(ReadFile(f).value, std::string("a\0b\nmore", 8));
  }
  ASSERT_FALSE(WriteFile(f, "new"));
  EXPECT_EQ(ReadFile(f).value, "new");
  ASSERT_FALSE(Rename(f, f + ".1"));
  EXPECT_TRUE(Stat(f).err.IsNotExist());
  ASSERT_FALSE(Remove(f + ".1"));
  EXPECT_TRUE(Remove(f + ".1"));
}

// A part of a file larger than one read's buffer: only the bytes asked
// for, fewer at the end, none past it.
TEST_F(FsTest, ReadFileRangeReadsOnlyThePart) {
  const std::string f = root_ + "\\image";
  std::string content(200 * 1024, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  ASSERT_FALSE(WriteFile(f, content));
  const struct {
    std::uint64_t offset;
    std::size_t size;
    std::size_t want;  // bytes from offset on
  } cases[] = {
      {0, 0, 0},
      {0, 16, 16},
      {0x8028, 32, 32},
      {70 * 1024 - 3, 100 * 1024, 100 * 1024},  // across the buffer's ends
      {content.size() - 10, 32, 10},
      {content.size(), 32, 0},
      {content.size() + 4096, 32, 0},
      {4, content.size() * 2, content.size() - 4},
  };
  for (const auto& c : cases) {
    auto [part, err] = ReadFileRange(f, c.offset, c.size);
    ASSERT_FALSE(err) << err.message();
    const std::string want = c.offset >= content.size() ? "" : content.substr(c.offset, c.want);
    EXPECT_EQ(part.size(), c.want) << c.offset << "+" << c.size;
    EXPECT_TRUE(part == want) << c.offset << "+" << c.size;
  }
  auto [none, err] = ReadFileRange(root_ + "\\missing", 0, 4);
  EXPECT_TRUE(err.IsNotExist()) << err.message();
}

// Appenders of their own to one file at the same moment, as several starts of
// one root folder append to its log: every line arrives whole and none is lost.
TEST_F(FsTest, AppendsOfSeveralOpenersStayWhole) {
  const std::string f = root_ + "\\shared.log";
  constexpr int kWriters = 4;
  constexpr int kLines = 300;
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([&, i] {
      auto [file, err] = File::OpenAppend(f);
      ASSERT_FALSE(err) << err.message();
      const std::string line = "writer " + std::to_string(i) + std::string(100, static_cast<char>('a' + i)) + "\n";
      for (int n = 0; n < kLines; ++n) ASSERT_FALSE(file.Write(line).err);
    });
  }
  for (auto& t : writers) t.join();

  auto [data, err] = ReadFile(f);
  ASSERT_FALSE(err);
  std::vector<int> count(kWriters);
  int broken = 0;
  for (std::size_t pos = 0; pos < data.size();) {
    std::size_t end = data.find('\n', pos);
    std::string line = data.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? data.size() : end + 1;
    int i = line.size() > 7 ? line[7] - '0' : -1;
    if (i < 0 || i >= kWriters || line != "writer " + std::to_string(i) + std::string(100, static_cast<char>('a' + i))) {
      ++broken;
    } else {
      ++count[i];
    }
  }
  EXPECT_EQ(broken, 0);
  for (int i = 0; i < kWriters; ++i) EXPECT_EQ(count[i], kLines) << "writer " << i;
}

// A second opener joins a file that one opener has been appending to alone,
// while that one goes on: the lines of both arrive whole.
TEST_F(FsTest, AppendsStayWholeWhenASecondOpenerJoinsOneWritingAlone) {
  const std::string f = root_ + "\\joined.log";
  constexpr int kLines = 4000;
  std::atomic<int> first_written{0};
  auto write = [&](char c, bool count) {
    auto [file, err] = File::OpenAppend(f);
    ASSERT_FALSE(err) << err.message();
    const std::string line = std::string(200, c) + "\n";
    for (int n = 0; n < kLines; ++n) {
      ASSERT_FALSE(file.Write(line).err);
      if (count) first_written.store(n + 1);
    }
  };
  std::thread alone(write, 'a', true);
  while (first_written.load() < kLines / 4) std::this_thread::yield();
  std::thread joining(write, 'b', false);
  alone.join();
  joining.join();

  auto [data, err] = ReadFile(f);
  ASSERT_FALSE(err);
  ASSERT_EQ(data.size(), 2 * kLines * 201u);
  int counts[2] = {0, 0};
  for (std::size_t pos = 0; pos < data.size(); pos += 201) {
    const std::string line = data.substr(pos, 201);
    const char c = line[0];
    ASSERT_TRUE((c == 'a' || c == 'b') && line == std::string(200, c) + "\n") << "at byte " << pos;
    ++counts[c - 'a'];
  }
  EXPECT_EQ(counts[0], kLines);
  EXPECT_EQ(counts[1], kLines);
}

// Writers replacing one file over and over while a reader reads it again and
// again (with short pauses, in which a replacement can take the place of a
// file nobody holds open): every read finds one writer's content whole, no
// replacement fails, and no temporary file stays behind.
TEST_F(FsTest, WriteFileAtomicNeverShowsAPartOrAMix) {
  const std::string f = root_ + "\\sample.yml";
  constexpr int kWriters = 4;
  constexpr int kRounds = 40;
  std::vector<std::string> contents;
  for (int i = 0; i < kWriters; ++i) contents.push_back(std::string(200000, static_cast<char>('a' + i)));
  ASSERT_FALSE(WriteFileAtomic(f, contents[0]));

  std::atomic<int> writing{kWriters};
  std::vector<std::string> failures(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([&, i] {
      for (int r = 0; r < kRounds; ++r) {
        if (Error err = WriteFileAtomic(f, contents[i])) failures[i] += err.message() + "\n";
      }
      --writing;
    });
  }
  int reads = 0, torn = 0;
  while (writing > 0) {
    auto [data, err] = ReadFile(f);
    ++reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (err || data.size() != contents[0].size() ||
        data.find_first_not_of(data[0]) != std::string::npos) {
      ++torn;
    }
  }
  for (auto& t : writers) t.join();

  for (const std::string& failed : failures) EXPECT_EQ(failed, "");
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  auto [entries, err] = ReadDir(root_);
  ASSERT_FALSE(err);
  ASSERT_EQ(entries.size(), 1u) << entries.back().name;
  EXPECT_EQ(entries[0].name, "sample.yml");
}

// Pauses from 10 ms growing to a second, about ten seconds in all, then
// giving up.
TEST(ReplaceRetryTest, PausesGrowToAboutTenSeconds) {
  std::vector<std::uint32_t> pauses;
  for (int retry = 1; retry < 1000; ++retry) {
    std::uint32_t pause = ReplaceRetryPauseMs(retry);
    if (pause == 0) break;
    pauses.push_back(pause);
  }
  ASSERT_FALSE(pauses.empty());
  EXPECT_EQ(pauses.front(), 10u);
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < pauses.size(); ++i) {
    total += pauses[i];
    EXPECT_LE(pauses[i], 1000u);
    if (i > 0 && i + 1 < pauses.size()) {
      EXPECT_GE(pauses[i], pauses[i - 1]) << i;
    }
  }
  EXPECT_EQ(total, 10000u);
  EXPECT_LE(pauses.size(), 20u) << "too many tries for a slow disk";
  EXPECT_EQ(ReplaceRetryPauseMs(static_cast<int>(pauses.size()) + 5), 0u);
}

#ifdef _WIN32
// Another program (a virus scanner) holds the sample for longer than a
// second, either against any opening or against its replacement: the write
// waits for it and then goes through.
TEST_F(FsTest, WriteFileAtomicWaitsForAFileHeldForAWhile) {
  struct Case {
    const char* name;
    DWORD share;
  } cases[] = {
      {"NoSharing", 0},
      {"NoDelete", FILE_SHARE_READ | FILE_SHARE_WRITE},
  };
  for (const Case& c : cases) {
    const std::string f = root_ + "\\held-" + c.name + ".yml";
    ASSERT_FALSE(WriteFile(f, "old\n"));
    std::wstring wf = std::filesystem::path(std::u8string(f.begin(), f.end())).wstring();
    HANDLE h = CreateFileW(wf.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.name;
    std::thread holder([h] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      CloseHandle(h);
    });
    Error err = WriteFileAtomic(f, "new\n");
    holder.join();
    EXPECT_FALSE(err) << c.name << ": " << err.message();
    EXPECT_EQ(ReadFile(f).value, "new\n") << c.name;
  }
}
#endif

// What an open for writing refuses is refused with that open's error, the
// target keeps what it held, and nothing is left beside it.
#ifndef _WIN32
// When the final rename fails (here: a folder appears at the name between
// the check and the rename, made by another thread over and over), the
// temporary file goes with the failure. Calls that meet the folder earlier
// or not at all end otherwise; the test goes on until one rename failed.
TEST_F(FsTest, WriteFileAtomicLeavesNoTemporaryFileWhenTheRenameFails) {
  const std::string target = root_ + "\\flicker.yml";
  const auto fs_target = dir_.fs_path() / "flicker.yml";
  std::atomic<bool> stop{false};
  std::thread flicker([&] {
    std::error_code ec;
    while (!stop) {
      std::filesystem::remove(fs_target, ec);
      std::filesystem::create_directory(fs_target, ec);
      std::filesystem::remove(fs_target, ec);
    }
  });
  int rename_failures = 0;
  std::string left;  // what a call left behind, and how it ended
  for (int i = 0; i < 20000 && rename_failures == 0 && left.empty(); ++i) {
    Error err = WriteFileAtomic(target, "new\n");
    if (err && err.message().rfind("replace ", 0) == 0) ++rename_failures;
    for (const auto& e : std::filesystem::directory_iterator(dir_.fs_path())) {
      if (e.path().extension() == ".tmp") left = e.path().string() + " after " + (err ? err.message() : "success");
    }
  }
  stop = true;
  flicker.join();
  EXPECT_EQ(left, "");
  if (rename_failures == 0) GTEST_SKIP() << "the folder never appeared between the check and the rename";
}
#endif

TEST_F(FsTest, WriteFileAtomicRefusesWhatCannotBeRewritten) {
  const std::string folder = root_ + "\\folder.yml";
  ASSERT_FALSE(MkdirAll(folder));
  Error err = WriteFileAtomic(folder, "new\n");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message().rfind("open " + folder + ": ", 0), 0u) << err.message();
  EXPECT_TRUE(Stat(folder).value.is_dir);

  const std::string read_only = root_ + "\\read-only.yml";
  ASSERT_FALSE(WriteFile(read_only, "old\n"));
  const auto fs_read_only = dir_.fs_path() / "read-only.yml";
  std::filesystem::permissions(fs_read_only, std::filesystem::perms::owner_write |
                                                 std::filesystem::perms::group_write |
                                                 std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  if (std::ofstream(fs_read_only, std::ios::app)) {
    std::printf("this user writes read-only files: the read-only case is skipped\n");
  } else {
    // Refused also when it holds the content already: a read-only file
    // could not take a new one.
    for (const char* content : {"new\n", "old\n"}) {
      err = WriteFileAtomic(read_only, content);
      ASSERT_TRUE(err) << content;
      EXPECT_EQ(err.message().rfind("open " + read_only + ": ", 0), 0u) << err.message();
      EXPECT_EQ(ReadFile(read_only).value, "old\n");
    }
  }
  std::filesystem::permissions(fs_read_only, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);

  auto [entries, lerr] = ReadDir(root_);
  ASSERT_FALSE(lerr);
  EXPECT_EQ(entries.size(), 2u) << "a temporary file was left behind";
}

// A file that holds the content already is not written again (its time
// stamp stays); one that holds anything else, a part of it included, is.
TEST_F(FsTest, WriteFileAtomicLeavesAFileThatHoldsTheContentAlready) {
  const std::string f = root_ + "\\same.yml";
  const auto fs_f = dir_.fs_path() / "same.yml";
  const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  for (const char* before : {"content\n", "content", "content\n\n", "Content\n"}) {
    ASSERT_FALSE(WriteFile(f, before));
    std::filesystem::last_write_time(fs_f, old_time);
    ASSERT_FALSE(WriteFileAtomic(f, "content\n")) << before;
    EXPECT_EQ(ReadFile(f).value, "content\n") << before;
    const bool kept = std::filesystem::last_write_time(fs_f) < old_time + std::chrono::hours(1);
    EXPECT_EQ(kept, std::string(before) == "content\n") << before;
    EXPECT_EQ(HoldsExactly(f, "content\n"), true) << before;
  }
  EXPECT_FALSE(HoldsExactly(root_ + "\\missing.yml", ""));
  EXPECT_FALSE(HoldsExactly(root_, ""));
}

TEST_F(FsTest, ReadDirIsSortedAndMarksFolders) {
  ASSERT_FALSE(WriteFile(root_ + "\\b", ""));
  ASSERT_FALSE(WriteFile(root_ + "\\a", ""));
  ASSERT_FALSE(MkdirAll(root_ + "\\c"));
  auto [entries, err] = ReadDir(root_);
  ASSERT_FALSE(err);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "a");
  EXPECT_EQ(entries[1].name, "b");
  EXPECT_EQ(entries[2].name, "c");
  EXPECT_FALSE(entries[0].is_dir);
  EXPECT_TRUE(entries[2].is_dir);
}

#ifndef _WIN32
// The one entry's full path is longer than the system takes, so its lstat
// fails: the listing still ends as a success, with the entry in it.
TEST_F(FsTest, ReadDirIsNoFailureWhenAnEntryCannotBeExamined) {
  std::string deep = root_;
  while (deep.size() < 3900) {
    deep += "/" + std::string(200, 'd');
    ASSERT_FALSE(Mkdir(deep));
  }
  const std::string name(250, 'f');
  ScopedFd folder(::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_GE(folder.get(), 0);
  ScopedFd file(::openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  ASSERT_GE(file.get(), 0);

  auto [entries, err] = ReadDir(deep);
  EXPECT_FALSE(err) << err.message();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, name);
  EXPECT_FALSE(entries[0].is_dir);
  ::unlinkat(folder.get(), name.c_str(), 0);
}
#endif

TEST(EnvTest, SetGetAndRefuse) {
  ASSERT_FALSE(SetEnv("QS_FS_TEST", "v\xC3\xA4"));
  EXPECT_EQ(GetEnv("QS_FS_TEST").value_or("?"), "v\xC3\xA4");
  EXPECT_TRUE(SetEnv("QS_FS_TEST", std::string("a\0b", 3)));
  EXPECT_EQ(GetEnv("QS_FS_TEST").value_or("?"), "v\xC3\xA4");
  EXPECT_TRUE(SetEnv("A=B", "x"));
  EXPECT_TRUE(SetEnv("", "x"));
  ASSERT_FALSE(SetEnv("QS_FS_TEST", ""));
  EXPECT_EQ(GetEnv("QS_FS_TEST").value_or("?"), "");
  EXPECT_FALSE(GetEnv("QS_FS_TEST_UNSET_123").has_value());
}

TEST(EnvTest, Unset) {
  ASSERT_FALSE(SetEnv("QS_FS_TEST_GONE", "x"));
  EXPECT_FALSE(UnsetEnv("QS_FS_TEST_GONE"));
  EXPECT_FALSE(GetEnv("QS_FS_TEST_GONE").has_value());
  EXPECT_FALSE(UnsetEnv("QS_FS_TEST_GONE"));  // not set: nothing to do
  EXPECT_TRUE(UnsetEnv(""));
  EXPECT_TRUE(UnsetEnv("A=B"));
  EXPECT_TRUE(UnsetEnv(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace nomadkit::sys
