// The frame's start-up as the real program goes through it: the root folder
// from the program's own path, the metadata file, the configuration, the
// placeholders, and the error boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/standins/report.h"

namespace e2e {
namespace {

// A fatal start-up failure: one box with the message, the fatal entry last.
void ExpectInitFailure(const Outcome& out) {
  EXPECT_EQ(out.status, 1u) << out.Describe();
  ASSERT_FALSE(out.log.empty()) << out.Describe();
  EXPECT_EQ(out.log.back().level, "FTL");
  EXPECT_EQ(out.log.back().message, kInitFailed);
  EXPECT_FALSE(out.log.back().error.empty()) << "no error attached";
  ASSERT_EQ(out.boxes.size(), 1u) << out.Describe();
  EXPECT_EQ(out.boxes[0].title, kBoxTitle);
  EXPECT_EQ(out.boxes[0].text, BoxText(kInitFailed));
  EXPECT_TRUE(out.reports.empty()) << out.Describe();
}

// The program's first argument as the command line gives it.
struct Argv0Case {
  const char* name;
  std::function<std::string(const Root&)> argv0;
  std::function<std::string(const Root&)> cwd;
};

class RootFolderTest : public ::testing::TestWithParam<Argv0Case> {};

TEST_P(RootFolderTest, ComesFromTheProgramsOwnPath) {
  const Argv0Case& c = GetParam();
  Root root;
  root.AddApp();
  std::string cwd = c.cwd(root);
  std::filesystem::create_directories(FsPath(cwd));

  Outcome out = RunLauncher(root, {.argv0 = c.argv0(root), .cwd = cwd});

  EXPECT_EQ(out.status, 0u) << out.Describe();
  EXPECT_TRUE(out.log_exists);
  EXPECT_NE(out.Find("INF", "Root path: " + root.path()), nullptr) << out.Describe();
  EXPECT_EQ(out.Of("bash").size(), 1u) << out.Describe();
}

std::string CaseFolder(const Root& r) { return r.dir(); }
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

INSTANTIATE_TEST_SUITE_P(
    Argv0, RootFolderTest,
    ::testing::Values(
        Argv0Case{"FullPath", [](const Root& r) { return Quoted(r.At("quayshell.exe")); }, CaseFolder},
        Argv0Case{"DotElements",
                  [](const Root& r) { return Quoted(r.dir() + "\\sub\\..\\root\\.\\quayshell.exe"); },
                  CaseFolder},
        Argv0Case{"ForwardSlashes",
                  [](const Root& r) { return Quoted(Slashes(r.At("quayshell.exe"))); },
                  CaseFolder},
        Argv0Case{"RepeatedSeparators",
                  [](const Root& r) { return Quoted(r.dir() + "\\\\root\\\\quayshell.exe"); },
                  CaseFolder},
        Argv0Case{"BareNameInRoot", [](const Root&) { return std::string("quayshell.exe"); },
                  [](const Root& r) { return r.path(); }},
        Argv0Case{"RelativeFromSibling",
                  [](const Root&) { return std::string("..\\root\\quayshell.exe"); },
                  [](const Root& r) { return r.dir() + "\\other"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameE2e, BareNameFromAnotherFolderFindsTheProgramsOwnFolder) {
  Root root;
  root.AddApp();

  // As cmd starts a program it found through PATH: the name as typed, from
  // the folder the user is in.
  const std::string path = root.path() + ";" + standin::Utf8(standin::Env(L"PATH"));
  Outcome out = RunLauncher(root, {.argv0 = "quayshell", .cwd = root.dir(), .env = {{"PATH", path}}});

  EXPECT_EQ(out.status, 0u) << out.Describe();
  EXPECT_NE(out.Find("INF", "Root path: " + root.path()), nullptr) << out.Describe();
  EXPECT_EQ(out.Of("bash").size(), 1u) << out.Describe();
  EXPECT_FALSE(Exists(root.dir() + "\\log")) << "wrote outside the root folder";
}

// nomadinfo.json: what fails start-up and what fills the banner.
struct InfoCase {
  const char* name;
  std::optional<std::string> json;  // nullopt: no file
  // The banner's three value entries; empty: start-up fails.
  std::vector<std::string> banner;
};

class MetadataTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(MetadataTest, IsReadUnderItsRules) {
  const InfoCase& c = GetParam();
  Root root;
  root.AddApp();
  root.Info(c.json);

  Outcome out = RunLauncher(root);

  if (c.banner.empty()) {
    ExpectInitFailure(out);
    // Nothing of the banner: the fatal entry is all the log holds.
    EXPECT_EQ(out.log.size(), 1u) << out.Describe();
    return;
  }
  ASSERT_EQ(out.status, 0u) << out.Describe();
  std::vector<std::string> info = out.Messages("INF");
  ASSERT_GE(info.size(), 4u) << out.Describe();
  EXPECT_EQ(std::vector<std::string>(info.begin() + 1, info.begin() + 4), c.banner);
}

INSTANTIATE_TEST_SUITE_P(
    Info, MetadataTest,
    ::testing::Values(
        InfoCase{"Missing", std::nullopt, {}},
        InfoCase{"NotJson", "{\"version\": ", {}},
        InfoCase{"ByteOrderMark", std::string("\xEF\xBB\xBF") + kInfo, {}},
        InfoCase{"TopLevelArray", "[]", {}},
        InfoCase{"NumberValue", "{\"version\": 19}", {}},
        InfoCase{"TrailingContent", "{} {}", {}},
        InfoCase{"Null",
                 "null",
                 {"Starting Docker Toolbox - (nomadkit )...", "Release date: ", "Publisher:  ()"}},
        InfoCase{"EmptyObject",
                 "{}",
                 {"Starting Docker Toolbox - (nomadkit )...", "Release date: ", "Publisher:  ()"}},
        InfoCase{"KeysInOtherCase",
                 R"({"Version": "1.2", "RELEASE": "3", "Nomadkit_Version": "0.9", "Date": "today",
                     "PUBLISHER": "Me", "Url": "http://x", "extra": "ignored", "name": null})",
                 {"Starting Docker Toolbox 1.2-3 (nomadkit 0.9)...", "Release date: today",
                  "Publisher: Me (http://x)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A configuration that start-up cannot use ends it after the banner.
struct BadConfigCase {
  const char* name;
  const char* yml;
};

class BadConfigTest : public ::testing::TestWithParam<BadConfigCase> {};

TEST_P(BadConfigTest, EndsStartUpAfterTheBanner) {
  Root root;
  root.AddApp();
  root.Config(GetParam().yml);

  Outcome out = RunLauncher(root);

  ExpectInitFailure(out);
  EXPECT_NE(out.Find("INF", "--------"), nullptr) << out.Describe();
  EXPECT_EQ(out.Find("INF", "Setting machine environment..."), nullptr) << out.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Config, BadConfigTest,
    ::testing::Values(BadConfigCase{"NotYaml", "app: [\n"},
                      BadConfigCase{"WrongKind", "app:\n  machine:\n    cpu: lots\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameE2e, EnvSectionExpandsPlaceholders) {
  Root root;
  root.AddApp();
  root.Config(
      "common:\n  env:\n"
      "    E2E_ROOT: '@ROOT_PATH@'\n"
      "    E2E_APP: '@APP_PATH@'\n"
      "    E2E_DATA: '@DATA_PATH@'\n"
      "    E2E_CACHE: '@DRIVE_LETTER@:\\cache'\n"
      "    E2E_MANY: '@DATA_PATH@;@ROOT_PATH@;@DATA_PATH@'\n"
      "    E2E_CASE: '@root_path@ @Drive_Letter@'\n"
      "    E2E_PLAIN: plain\n");

  Outcome out = RunLauncher(root);

  ASSERT_EQ(out.status, 0u) << out.Describe();
  ASSERT_EQ(out.Of("bash").size(), 1u) << out.Describe();
  Vars vars = out.Of("bash")[0]->Env("E2E_");
  const std::string data = root.At("data");
  EXPECT_EQ(vars, (std::map<std::string, std::string>{
                      {"E2E_ROOT", root.path()},
                      {"E2E_APP", root.At("app")},
                      {"E2E_DATA", data},
                      {"E2E_CACHE", root.path().substr(0, 1) + ":\\cache"},
                      {"E2E_MANY", data + ";" + root.path() + ";" + data},
                      {"E2E_CASE", "@root_path@ @Drive_Letter@"},
                      {"E2E_PLAIN", "plain"},
                  }));
  EXPECT_NE(out.Find("INF", "Setting environment variables from config..."), nullptr);
}

// People paste their log when they ask for help: the entries that show the
// configuration show secrets as xxxxx, the shell gets the real values, and
// the file stays as it is.
TEST(FrameE2e, SecretsAreMaskedInTheLogOnly) {
  Root root;
  root.AddApp();
  const std::string yml =
      "common:\n"
      "  env:\n"
      "    E2E_PASSWORD: &pw \"hunter2\"\n"
      "    E2E_Api_Key: |-\n"
      "      ghp_block\n"
      "    E2E_COPY: *pw\n"
      "    E2E_HOME: '@DATA_PATH@'\n"
      "    E2E_PROXY: http://me:pxpass@proxy:3128\n"
      "  args: [hunter2, --flag]\n";
  root.Config(yml);

  Outcome out = RunLauncher(root);

  ASSERT_EQ(out.status, 0u) << out.Describe();
  EXPECT_NE(out.Find("INF",
                     "read config:\n"
                     "common:\n"
                     "  env:\n"
                     "    E2E_PASSWORD: &pw \"xxxxx\"\n"
                     "    E2E_Api_Key: |-\n"
                     "      xxxxx\n"
                     "    E2E_COPY: *pw\n"
                     "    E2E_HOME: '@DATA_PATH@'\n"
                     "    E2E_PROXY: http://me:xxxxx@proxy:3128\n"
                     "  args: [xxxxx, --flag]\n"),
            nullptr)
      << out.Describe();
  std::vector<std::string> info = out.Messages("INF");
  auto entry = std::find_if(info.begin(), info.end(),
                            [](const std::string& m) { return m.rfind("Configuration:\n", 0) == 0; });
  ASSERT_NE(entry, info.end()) << out.Describe();
  for (const char* line : {"  - xxxxx\n  - --flag\n", "    E2E_Api_Key: xxxxx\n", "    E2E_COPY: xxxxx\n",
                           "    E2E_PASSWORD: xxxxx\n", "    E2E_PROXY: http://me:xxxxx@proxy:3128\n",
                           "    E2E_HOME: '@DATA_PATH@'\n"}) {
    EXPECT_NE(entry->find(line), std::string::npos) << line << "\n" << *entry;
  }
  std::string log = ReadFile(root.At("log\\quayshell.log"));
  for (const char* secret : {"hunter2", "ghp_block", "pxpass"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
  }

  ASSERT_EQ(out.Of("bash").size(), 1u) << out.Describe();
  EXPECT_EQ(out.Of("bash")[0]->Env("E2E_"), (Vars{{"E2E_Api_Key", "ghp_block"},
                                                  {"E2E_COPY", "hunter2"},
                                                  {"E2E_HOME", root.At("data")},
                                                  {"E2E_PASSWORD", "hunter2"},
                                                  {"E2E_PROXY", "http://me:pxpass@proxy:3128"}}));
  EXPECT_EQ(ReadFile(root.At("quayshell.yml")), yml);
}

TEST(FrameE2e, LogFileThatCannotBeOpenedIsBoxedBeforeTheLoggerExists) {
  Root root;
  root.AddApp();
  WriteFile(root.At("log"), "a file where the log folder belongs");

  Outcome out = RunLauncher(root);

  EXPECT_EQ(out.status, 1u) << out.Describe();
  EXPECT_FALSE(IsFolder(root.At("log")));
  EXPECT_TRUE(out.reports.empty()) << out.Describe();
  ASSERT_EQ(out.boxes.size(), 1u) << out.Describe();
  EXPECT_EQ(out.boxes[0].title, kBoxTitle);
  const std::string head = BoxText("");
  EXPECT_EQ(out.boxes[0].text.substr(0, head.size()), head);
  EXPECT_GT(out.boxes[0].text.size(), head.size()) << "no platform message";
}

TEST(FrameE2e, ErrorEntriesShowNoBox) {
  Root root;
  root.AddApp();
  WriteFile(root.At("data"), "a file where the data folder belongs");

  Outcome out = RunLauncher(root);

  EXPECT_EQ(out.status, 0u) << out.Describe();
  std::vector<std::string> errors = out.Messages("ERR");
  ASSERT_FALSE(errors.empty()) << out.Describe();
  EXPECT_EQ(errors[0], "Cannot create folder " + root.At("data"));
  EXPECT_TRUE(out.boxes.empty()) << out.Describe();
  EXPECT_EQ(out.Of("bash").size(), 1u) << out.Describe();
}

TEST(FrameE2e, EveryRunAppendsToTheLogAndRewritesTheSample) {
  Root root;
  root.AddApp();
  WriteFile(root.At("quayshell.sample.yml"), "stale\n");

  Outcome first = RunLauncher(root);
  Outcome second = RunLauncher(root);

  EXPECT_EQ(first.status, 0u) << first.Describe();
  EXPECT_EQ(second.status, 0u) << second.Describe();
  std::vector<std::string> info = second.Messages("INF");
  EXPECT_EQ(std::count(info.begin(), info.end(), "--------"), 2) << second.Describe();
  EXPECT_EQ(std::count(info.begin(), info.end(), "Exiting..."), 2) << second.Describe();
  std::string sample = ReadFile(root.At("quayshell.sample.yml"));
  EXPECT_NE(sample, "stale\n");
  EXPECT_NE(sample.find("on_exit_remove: false"), std::string::npos) << sample;
}

}  // namespace
}  // namespace e2e
