// Reading a root folder without start-up: what it finds, the failures it
// keeps, and that it leaves the folder as it was.
#include "nomadkit/startup/root_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "nomadkit/testing/neutral_record.h"
#include "nomadkit/testing/temp_dir.h"

namespace nomadkit {
namespace {

// Every file below the folder with its content.
std::map<std::string, std::string> Snapshot(const testutil::TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.fs_path())) {
    auto rel = std::filesystem::relative(e.path(), dir.fs_path()).u8string();
    std::string name(rel.begin(), rel.end());
    files[name] = e.is_directory() ? "<dir>" : dir.Read(name);
  }
  return files;
}

TEST(ReadRootTest, ReadsWhatStartUpReadsAndWritesNothing) {
  struct Case {
    const char* name;
    const char* info;  // nullptr: no nomadinfo.json
    const char* yml;   // nullptr: no notes.yml
    std::string want_title;
    bool info_err, config_err, decode_err;
  } cases[] = {
      {"bare folder", nullptr, nullptr, "notes", true, false, false},
      {"metadata, no configuration", R"({"version": "2.0"})", nullptr, "notes", false, false, false},
      {"app section decoded", R"({"version": "2.0"})", "app:\n  Title: memo\n", "memo", false, false, false},
      {"YAML error kept", "{}", "app:\n\ttitle: x\n", "notes", false, true, false},
      // The app section is read before the error is known, and still not
      // decoded: start-up would not decode it either.
      {"app section after an unmarshal error", "{}", "common: 5\napp:\n  title: memo\n", "notes", false, true,
       false},
      {"decoding error kept", "{}", "app:\n  retries: many\n", "notes", false, false, true},
      {"invalid metadata kept", "[1]", "app:\n  title: memo\n", "memo", true, false, false},
  };
  for (const Case& c : cases) {
    testutil::TempDir root("nk_read_root");
    if (c.info != nullptr) root.Write("nomadinfo.json", c.info);
    if (c.yml != nullptr) root.Write("notes.yml", c.yml);
    const auto before = Snapshot(root);

    testutil::NeutralRecord record;
    RootReading r = ReadRoot(root.path(), "notes", &record);
    EXPECT_EQ(Snapshot(root), before) << c.name;
    EXPECT_EQ(static_cast<bool>(r.InfoErr), c.info_err) << c.name;
    EXPECT_EQ(r.File.Exists, c.yml != nullptr) << c.name;
    EXPECT_EQ(static_cast<bool>(r.ConfigErr), c.config_err) << c.name << r.ConfigErr.message();
    EXPECT_EQ(static_cast<bool>(r.DecodeErr), c.decode_err) << c.name << r.DecodeErr.message();
    EXPECT_EQ(record.Title, c.want_title) << c.name;
    if (!c.info_err) {
      EXPECT_EQ(r.Info.Version, c.info == std::string("{}") ? "" : "2.0") << c.name;
    }
  }
}

TEST(ReadRootTest, ErrorTextsAreStartUpsOwn) {
  testutil::TempDir root("nk_read_root");
  root.Write("nomadinfo.json", "{}");
  root.Write("notes.yml", "common:\n  args: 5\n");
  RootReading r = ReadRoot(root.path(), "notes", nullptr);
  EXPECT_EQ(r.ConfigErr.message(), "yaml: unmarshal errors:\n  line 2: cannot unmarshal !!int `5` into []string");
}

TEST(ReadRootTest, DataFolder) {
  EXPECT_EQ(DataPathFor("D:\\dt"), "D:\\dt\\data");
}

// Each byte-order mark selects its encoding and goes; both byte orders of
// UTF-16 give the same text.
TEST(ReadRootTest, ConfigBytesDecodedOnce) {
  const std::string le("\xFF\xFE" "a\0:\0 \0\xE9\0", 10);
  const std::string be("\xFE\xFF" "\0a\0:\0 \0\xE9", 10);
  EXPECT_EQ(DecodeConfigBytes(le), "a: \xC3\xA9");
  EXPECT_EQ(DecodeConfigBytes(be), "a: \xC3\xA9");
  EXPECT_EQ(DecodeConfigBytes("\xEF\xBB\xBF" "a: 1"), "a: 1");
  EXPECT_EQ(DecodeConfigBytes("plain"), "plain");
  // What the configuration reads is that text.
  Config cfg;
  ASSERT_FALSE(ReadConfig(std::string("\xFE\xFF" "\0c\0o\0m\0m\0o\0n\0:\0 \0{\0a\0p\0p\0_\0p\0a\0t\0h\0:\0 \0x\0}", 44),
                          cfg));
  EXPECT_EQ(cfg.Common.AppPath, "x");
  // UTF-16 that does not decode is refused as the YAML reader refuses it.
  EXPECT_EQ(ReadConfig(std::string("\xFF\xFE" "a\0:\0 \0\x00\xD8\n\0", 12), cfg).message(),
            "yaml: expected low surrogate area");
  EXPECT_EQ(ReadConfig(std::string("\xFE\xFF" "\0a\xDC\x00", 6), cfg).message(), "yaml: unexpected low surrogate area");
  EXPECT_EQ(ReadConfig(std::string("\xFE\xFF" "\0a\0", 5), cfg).message(), "yaml: incomplete UTF-16 character");
}

}  // namespace
}  // namespace nomadkit
