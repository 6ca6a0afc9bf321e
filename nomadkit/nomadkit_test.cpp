#include <gtest/gtest.h>

#include <string>

#include "nomadkit/appinfo.h"
#include "nomadkit/nomadkit.h"

namespace nomadkit {
namespace {

TEST(AppInfoTest, FieldsByExactThenCaseInsensitiveKey) {
  auto [info, err] = ParseAppInfo(R"({
    "id": "dt", "GUID": "g-1", "Name": "Docker Toolbox", "VERSION": "19.03.1",
    "release": "1", "Date": "2019-05-14", "publisher": "Docker", "Url": "https://docker.com",
    "nomadkit_version": "1.0.0", "unknown": {"deep": [1, 2]}
  })");
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(info.ID, "dt");
  EXPECT_EQ(info.GUID, "g-1");
  EXPECT_EQ(info.Name, "Docker Toolbox");
  EXPECT_EQ(info.Version, "19.03.1");
  EXPECT_EQ(info.Release, "1");
  EXPECT_EQ(info.Date, "2019-05-14");
  EXPECT_EQ(info.Publisher, "Docker");
  EXPECT_EQ(info.URL, "https://docker.com");
  EXPECT_EQ(info.NomadkitVersion, "1.0.0");
}

TEST(AppInfoTest, EmptyFieldsForAbsentNullOrTopLevelNull) {
  auto [info, err] = ParseAppInfo(R"({"version": null, "release": "2"})");
  ASSERT_FALSE(err);
  EXPECT_EQ(info.Version, "");
  EXPECT_EQ(info.Release, "2");
  auto [none, nerr] = ParseAppInfo(" null \n");
  ASSERT_FALSE(nerr);
  EXPECT_EQ(none.Version, "");
}

TEST(AppInfoTest, Failures) {
  const char* cases[] = {
      "",                                   // no value
      "[1, 2]",                             // not an object
      "\"text\"",                           // not an object
      R"({"version": 19})",                 // matched value not a string
      R"({"Version": ["x"]})",              // matched case-insensitively, not a string
      R"({"version": "1"} {"x": 1})",       // content after the value
      "\xEF\xBB\xBF{\"version\": \"1\"}",  // byte-order mark
      R"({"version": "1",})",               // syntax
  };
  for (const char* c : cases) {
    auto [info, err] = ParseAppInfo(c);
    EXPECT_TRUE(err) << c;
  }
}

TEST(AppInfoTest, DeepNestingIsRefusedNotRecursed) {
  std::string deep = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  auto [info, err] = ParseAppInfo(deep);
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("nesting"), std::string::npos) << err.message();
}

TEST(PlaceholderTest, Table) {
  App app;
  app.RootPath = "C:\\Apps\\Shell";
  app.AppPath = "C:\\Apps\\Shell\\app";
  app.DataPath = "C:\\Apps\\Shell\\data";
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"@DRIVE_LETTER@:\\cache", "C:\\cache"},
      {"@ROOT_PATH@;@APP_PATH@;@DATA_PATH@\\home", "C:\\Apps\\Shell;C:\\Apps\\Shell\\app;C:\\Apps\\Shell\\data\\home"},
      {"@DATA_PATH@@DATA_PATH@", "C:\\Apps\\Shell\\dataC:\\Apps\\Shell\\data"},
      {"@data_path@ @Root_Path@", "@data_path@ @Root_Path@"},
      {"@@ROOT_PATH@@", "@C:\\Apps\\Shell@"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(app.extendPlaceholders(c.in), c.want) << c.in;

  app.RootPath = "\\\\server\\share\\tools";
  EXPECT_EQ(app.extendPlaceholders("@DRIVE_LETTER@"), "\\");
}

TEST(PlaceholderTest, ReplacementsExpandInTableOrder) {
  // An application folder that itself holds a placeholder: expanded when a
  // later placeholder's turn comes, never by an earlier one.
  App app;
  app.RootPath = "R";
  app.AppPath = "@DATA_PATH@\\a";
  app.DataPath = "@ROOT_PATH@\\d";
  EXPECT_EQ(app.extendPlaceholders("@APP_PATH@"), "@ROOT_PATH@\\d\\a");
  EXPECT_EQ(app.extendPlaceholders("@APP_PATH@"), app.extendPlaceholders("@APP_PATH@"));
}

}  // namespace
}  // namespace nomadkit
