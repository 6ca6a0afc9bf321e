// App::loadConfig against real files: the sample, the user's file and the
// "read config:" entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "nomadkit/nomadkit.h"
#include "nomadkit/logging/logger.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/testing/capture_writer.h"
#include "nomadkit/testing/machine_record.h"
#include "nomadkit/testing/temp_dir.h"

namespace nomadkit {
namespace {

using Capture = testutil::CaptureWriter;

class LoadConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_ = std::make_shared<Capture>();
    logger_.reset(capture_, logging::LogLevel::kDebug, {});
    Log = &logger_;
    app_.ID = "quayshell";
    app_.RootPath = root_.path();
  }
  void TearDown() override { Log = nullptr; }

  std::string Read(const char* name) const { return root_.Read(name); }
  void Write(const char* name, std::string_view data) {
    ASSERT_FALSE(sys::WriteFile(root_.Join(name), data));
  }
  bool Logged(std::string_view part) const {
    for (const auto& e : capture_->entries) {
      if (e.find(part) != std::string::npos) return true;
    }
    return false;
  }

  testutil::TempDir root_{"nk_load_config"};
  std::shared_ptr<Capture> capture_;
  logging::EventLogger logger_;
  App app_;
  testutil::AppRecord record_;
};

using testutil::kSample;

TEST_F(LoadConfigTest, WithoutUserFile) {
  ASSERT_FALSE(app_.loadConfig(&record_));
  EXPECT_EQ(Read("quayshell.sample.yml"), kSample);
  EXPECT_FALSE(Logged("read config:"));
  ASSERT_NE(app_.configuration(), nullptr);
  EXPECT_EQ(std::get<SettingsRecord*>(app_.configuration()->App), &record_);
}

TEST_F(LoadConfigTest, SampleIsRewrittenWhateverTheUserFileSays) {
  Write("quayshell.sample.yml", "old: content\n");
  Write("quayshell.yml", "app:\n  machine:\n    cpu: 4\n");
  ASSERT_FALSE(app_.loadConfig(&record_));
  EXPECT_EQ(Read("quayshell.sample.yml"), kSample);
  EXPECT_TRUE(Logged("read config:"));
  ASSERT_TRUE(std::holds_alternative<yaml::Value>(app_.configuration()->App));
}

TEST_F(LoadConfigTest, SecretsMaskedInTheEntryOnly) {
  Write("quayshell.yml", "common:\n  env:\n    HTTP_PROXY: http://me:s3cret@proxy:3128\n");
  ASSERT_FALSE(app_.loadConfig(&record_));
  EXPECT_TRUE(Logged("http://me:xxxxx@proxy:3128"));
  EXPECT_FALSE(Logged("s3cret"));
  EXPECT_EQ(app_.configuration()->Common.Env.at("HTTP_PROXY"), "http://me:s3cret@proxy:3128");
}

TEST_F(LoadConfigTest, SecretEnvValuesMaskedInUtf16FilesToo) {
  std::string utf16 = "\xFF\xFE";
  for (char32_t c : std::u32string(U"common:\n  env:\n    \u00C4_TOKEN: \"h\u00FCnter2\"\n    HOME: /h\n")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  Write("quayshell.yml", utf16);
  ASSERT_FALSE(app_.loadConfig(&record_));
  // The entry in its JSON form: line breaks and quotes escaped.
  EXPECT_TRUE(Logged(R"(_TOKEN: \"xxxxx\"\n    HOME: /h\n)"));
  EXPECT_FALSE(Logged("nter2"));
  EXPECT_EQ(app_.configuration()->Common.Env.at("\xC3\x84_TOKEN"), "h\xC3\xBCnter2");
  EXPECT_EQ(Read("quayshell.yml"), utf16);
}

TEST_F(LoadConfigTest, EntryIsLoggedBeforeParsing) {
  Write("quayshell.yml", "common:\n  env:\n    HOME: @DATA_PATH@\n");
  Error err = app_.loadConfig(&record_);
  EXPECT_EQ(err.message(), "yaml: line 3: found character that cannot start any token");
  EXPECT_TRUE(Logged("read config:"));
  EXPECT_TRUE(Logged("@DATA_PATH@"));
}

TEST_F(LoadConfigTest, EmptyUserFile) {
  Write("quayshell.yml", "");
  ASSERT_FALSE(app_.loadConfig(&record_));
  EXPECT_TRUE(Logged("read config:"));
  EXPECT_EQ(std::get<SettingsRecord*>(app_.configuration()->App), &record_);
}

TEST_F(LoadConfigTest, SampleThatCannotBeWrittenFailsStartUp) {
  // A folder where the sample belongs: no platform lets a file replace it.
  std::filesystem::create_directories(root_.fs_path() / "quayshell.sample.yml");
  Write("quayshell.yml", "");
  EXPECT_TRUE(app_.loadConfig(&record_));
  EXPECT_FALSE(Logged("read config:"));
}

TEST_F(LoadConfigTest, NoRecord) {
  ASSERT_FALSE(app_.loadConfig(nullptr));
  EXPECT_EQ(Read("quayshell.sample.yml"), "common:\n  args: []\n  env: {}\n  app_path: \"\"\n");
}

}  // namespace
}  // namespace nomadkit
