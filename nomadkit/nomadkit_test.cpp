#include <gtest/gtest.h>

#include <string>

#include "nomadkit/startup/app_path.h"
#include "nomadkit/startup/appinfo.h"
#include "nomadkit/nomadkit.h"
#include "nomadkit/sys/path.h"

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
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"",  // no value
       "nomadinfo.json: parse error at line 1, column 1: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
      {"[1, 2]", "nomadinfo.json: expected an object, got array"},
      {"\"text\"", "nomadinfo.json: expected an object, got string"},
      {R"({"version": 19})", "nomadinfo.json: the value of \"version\" must be a string, got number"},
      {R"({"Version": ["x"]})",  // matched case-insensitively
       "nomadinfo.json: the value of \"Version\" must be a string, got array"},
      {R"({"version": "1"} {"x": 1})",  // content after the value
       "nomadinfo.json: parse error at line 1, column 18: syntax error while parsing value - "
       "unexpected '{'; expected end of input"},
      {"\xEF\xBB\xBF{\"version\": \"1\"}",
       "nomadinfo.json: invalid character at offset 0: a byte-order mark is not allowed"},
      {R"({"version": "1",})",
       "nomadinfo.json: parse error at line 1, column 17: syntax error while parsing object key - "
       "unexpected '}'; expected string literal"},
  };
  for (const Case& c : cases) {
    auto [info, err] = ParseAppInfo(c.text);
    EXPECT_EQ(err.message(), c.want) << c.text;
  }
}

TEST(AppInfoTest, DeepNestingIsRefusedNotRecursed) {
  std::string deep = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  auto [info, err] = ParseAppInfo(deep);
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("nesting"), std::string::npos) << err.message();
}

TEST(ResolveAppPathTest, Table) {
  struct Case {
    const char* root;
    const char* app_path;
    const char* want;
  } cases[] = {
      {"C:\\Tools\\qs", "", "C:\\Tools\\qs\\app"},
      {"Q:\\", "", "Q:\\app"},
      // Absolute: as written, nothing cleaned or replaced.
      {"C:\\Tools\\qs", "D:\\Apps\\.\\toolbox", "D:\\Apps\\.\\toolbox"},
      {"C:\\Tools\\qs", "d:/apps/toolbox", "d:/apps/toolbox"},
      {"C:\\Tools\\qs", "\\\\server\\share\\toolbox", "\\\\server\\share\\toolbox"},
      {"C:\\Tools\\qs", "@ROOT_PATH@\\x", "C:\\Tools\\qs\\@ROOT_PATH@\\x"},
      // Relative: below the root folder, wherever the launcher started.
      {"C:\\Tools\\qs", "toolbox", "C:\\Tools\\qs\\toolbox"},
      {"C:\\Tools\\qs", "..\\toolbox", "C:\\Tools\\qs\\..\\toolbox"},
      {"C:\\Tools\\qs", ".\\dt\\", "C:\\Tools\\qs\\.\\dt\\"},
      {"Q:\\", "toolbox", "Q:\\toolbox"},
      {"\\\\server\\share\\", "toolbox", "\\\\server\\share\\toolbox"},
#ifdef _WIN32
      // Rooted without a drive: on the root folder's drive. (Elsewhere a
      // leading separator makes a path absolute.)
      {"Q:\\qs", "\\toolbox", "Q:\\toolbox"},
      {"\\\\server\\share\\qs", "\\toolbox", "\\\\server\\share\\toolbox"},
#else
      {"/home/u/qs", "/opt/toolbox", "/opt/toolbox"},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveAppPath(c.root, c.app_path), c.want) << c.root << " + " << c.app_path;
  }
}

// A drive of its own, relative to that drive's current folder: made absolute
// there, once, so PATH, the shell's folder and start.sh all get that folder.
TEST(ResolveAppPathTest, DriveRelativeMadeAbsolute) {
  const std::string got = ResolveAppPath("C:\\Tools\\qs", "D:toolbox");
  EXPECT_TRUE(sys::IsAbs(got)) << got;
  EXPECT_EQ(got, sys::Abs("D:toolbox").value);
#ifdef _WIN32
  EXPECT_EQ(got.substr(0, 3), "D:\\") << got;
  EXPECT_EQ(got.substr(got.size() - 8), "\\toolbox") << got;
#endif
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
