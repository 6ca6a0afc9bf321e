#include "nomadkit/sys/fs.h"

#include <gtest/gtest.h>

#include <string>

#include "nomadkit/sys/env.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/testing/temp_dir.h"

#ifndef _WIN32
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
