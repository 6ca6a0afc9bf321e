/*
 * Checks the path helpers on fixed inputs, and folder creation and environment changes against the
 * real file system and process environment. The latter tests share a fixture that points the
 * global logger at a capturing writer, since a failure shows up only as a log entry. Tests of
 * failures act first, then read the captured entries back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nomadkit/logging/logger.h"
#include "nomadkit/proc/exec.h"
#include "nomadkit/sys/env.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/utl/file.h"
#include "nomadkit/utl/os.h"
#include "nomadkit/testing/capture_writer.h"
#include "nomadkit/testing/temp_dir.h"

namespace nomadkit::utl {
namespace {

// A trailing empty element still gets its separator: for a, b and an empty one, the text is a\b
// when the last is reached, so a backslash is added and then nothing, giving a\b\.
TEST(PathJoinTest, Cases) {
  struct Case {
    std::vector<std::string_view> elem;
    std::string want;
  } cases[] = {
      {{}, ""},
      {{"", ""}, ""},
      {{"C:\\a"}, "C:\\a"},
      {{"", "", "a", "b"}, "a\\b"},
      {{"a", "", "b"}, "a\\b"},
      {{"a\\", "b"}, "a\\b"},
      {{"a/", "b"}, "a/b"},
      {{"a\\\\", "b"}, "a\\\\b"},
      // A drive's or a share's root, as the root folder of a program there.
      {{"Q:\\", "app"}, "Q:\\app"},
      {{"Q:\\", "data", "shared"}, "Q:\\data\\shared"},
      {{"Q:/", "app"}, "Q:/app"},
      {{"\\\\server\\share\\", "app", "start.sh"}, "\\\\server\\share\\app\\start.sh"},
      {{"C:\\x", "..", "./y"}, "C:\\x\\..\\./y"},
      {{"a", "b", ""}, "a\\b\\"},
  };
  for (const auto& c : cases) {
    std::string got;
    // An initializer_list cannot be built from a vector, so each length is spelled out; the
    // default takes exactly four elements, and a longer row would lose the rest.
    switch (c.elem.size()) {
      case 0: got = PathJoin({}); break;
      case 1: got = PathJoin({c.elem[0]}); break;
      case 2: got = PathJoin({c.elem[0], c.elem[1]}); break;
      case 3: got = PathJoin({c.elem[0], c.elem[1], c.elem[2]}); break;
      default: got = PathJoin({c.elem[0], c.elem[1], c.elem[2], c.elem[3]}); break;
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST(FormatUnixPathTest, Cases) {
  EXPECT_EQ(FormatUnixPath("D:\\Tools\\dt\\data\\storage"), "D:/Tools/dt/data/storage");
  EXPECT_EQ(FormatUnixPath("no/backslash"), "no/backslash");
  EXPECT_EQ(FormatUnixPath("a\\\\b"), "a//b");
  EXPECT_EQ(FormatUnixPath(""), "");
}

class UtlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_ = std::make_shared<testutil::CaptureWriter>();
    logging::GlobalLogger().reset(capture_, logging::LogLevel::kDebug, {});
    // Only a name so far: nothing here creates it, so CreateFolder has a missing parent to make.
    root_ = dir_.Join("utl \xC3\xA9");
  }

  testutil::TempDir dir_{"utl test \xC3\xA9"};
  std::shared_ptr<testutil::CaptureWriter> capture_;
  std::string root_;
};

TEST_F(UtlTest, CreateFolderMakesParentsAndLogsNothing) {
  std::string got = CreateFolder({root_, "data", "storage"});
  EXPECT_EQ(got, root_ + "\\data\\storage");
  EXPECT_TRUE(sys::Stat(got).value.is_dir);
  EXPECT_EQ(CreateFolder({root_, "data"}), root_ + "\\data");
  EXPECT_TRUE(capture_->entries.empty());
}

TEST_F(UtlTest, CreateFolderBlockedByFileLogsOneEntry) {
  ASSERT_FALSE(sys::MkdirAll(root_));
  std::string file = root_ + "\\data";
  // A plain file takes the name the folder needs, so creating the folder has to fail.
  ASSERT_FALSE(sys::WriteFile(file, "x"));
  EXPECT_EQ(CreateFolder({root_, "data"}), file);
  ASSERT_EQ(capture_->entries.size(), 1u);
  const std::string& e = capture_->entries[0];
  EXPECT_NE(e.find("\"level\":\"error\""), std::string::npos) << e;
  EXPECT_NE(e.find("\"error\":"), std::string::npos) << e;
  std::string escaped = "Cannot create folder " + file;
  std::string json;
  // The entry is JSON, where a backslash is written as two, so \data is looked for as \\data.
  for (char c : escaped) {
    if (c == '\\') json += '\\';
    json += c;
  }
  EXPECT_NE(e.find("\"message\":\"" + json + "\""), std::string::npos) << e;
}

TEST_F(UtlTest, CreateFolderOfNothingLogsEmptyPath) {
  EXPECT_EQ(CreateFolder({"", ""}), "");
  ASSERT_EQ(capture_->entries.size(), 1u);
  EXPECT_NE(capture_->entries[0].find("\"message\":\"Cannot create folder \""), std::string::npos)
      << capture_->entries[0];
}

TEST_F(UtlTest, OverrideEnvRefusalIsLoggedAndLeavesValue) {
  OverrideEnv("QS_UTL_VAR", "kept");
  // The length 3 keeps the NUL inside the value; without it the string would end after the a.
  OverrideEnv("QS_UTL_VAR", std::string("a\0b", 3));
  EXPECT_EQ(sys::GetEnv("QS_UTL_VAR").value_or("?"), "kept");
  ASSERT_EQ(capture_->entries.size(), 1u);
  EXPECT_NE(capture_->entries[0].find("\"message\":\"Cannot set QS_UTL_VAR env var\""),
            std::string::npos)
      << capture_->entries[0];
}

TEST_F(UtlTest, OverrideEnvReachesAStartedProcess) {
  OverrideEnv("QS_UTL_CHILD", "seen by child");
#ifdef _WIN32
  // With a name as its argument, set prints NAME=value, the form the echo below gives too, so one
  // check serves both systems.
  auto [res, err] = proc::Cmd({"cmd", {"/c", "set", "QS_UTL_CHILD"}, "", true});
#else
  auto [res, err] = proc::Cmd({"sh", {"-c", "echo QS_UTL_CHILD=$QS_UTL_CHILD"}, "", true});
#endif
  ASSERT_FALSE(err) << err.message();
  EXPECT_NE(res.Stdout.find("QS_UTL_CHILD=seen by child"), std::string::npos) << res.Stdout;
}

}  // namespace
}  // namespace nomadkit::utl
