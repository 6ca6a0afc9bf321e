// App::loadConfig against real files: the sample, the user's file and the
// "read config:" entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "nomadkit/nomadkit.h"
#include "nomadkit/secrets/secrets.h"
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

// Files as people write them, each with the secret Zq4ss: from "read
// config:" to the error of a file that cannot be used and the output of a
// program run afterwards, no entry shows it, while the configuration keeps
// the real value.
TEST_F(LoadConfigTest, NoSecretTextInAnyEntryHoweverTheFileIsWritten) {
  const std::string env = "common:\n  env:\n";
  struct Case {
    const char* name;
    std::string file;
    const char* var = nullptr;    // a common.env entry and its real value,
    const char* value = nullptr;  // or nullptr where the file cannot be used
    std::string secret = "Zq4ss";  // the whole secret, as a program prints it
  } const cases[] = {
      // URL passwords.
      {"domain user", env + "    HTTP_PROXY: http://CORP\\jdoe:Zq4ss@proxy:8080\n", "HTTP_PROXY",
       "http://CORP\\jdoe:Zq4ss@proxy:8080"},
      {"raw # in the password", env + "    HTTPS_PROXY: http://jdoe:p#Zq4ss@proxy:3128\n",
       "HTTPS_PROXY", "http://jdoe:p#Zq4ss@proxy:3128", "p#Zq4ss"},
      {"blank, quote, slash and ? in the password",
       env + "    http_proxy: \"http://jdoe:a b/?'Zq4ss@proxy\"\n", "http_proxy",
       "http://jdoe:a b/?'Zq4ss@proxy", "a b/?'Zq4ss"},
      {"proxy without a scheme", env + "    HTTP_PROXY: jdoe:Zq4ss@proxy:3128\n", "HTTP_PROXY",
       "jdoe:Zq4ss@proxy:3128"},
      // Text that YAML does not read as the value.
      {"a tag", env + "    DOCKER_PASSWORD: !Zq4ss\n", "DOCKER_PASSWORD", ""},
      {"an anchor", env + "    DOCKER_PASSWORD: &Zq4ss\n", "DOCKER_PASSWORD", ""},
      {"a comment after the value", env + "    GITHUB_TOKEN: new # was Zq4ss\n", "GITHUB_TOKEN",
       "new"},
      {"an old secret commented out", "# GITHUB_TOKEN: Zq4ss\n" + env + "    GITHUB_TOKEN: new\n",
       "GITHUB_TOKEN", "new"},
      // Secrets outside common.env.
      {"env at the top level", "env:\n  DOCKER_PASSWORD: Zq4ss\n"},
      {"entries level with env", "common:\n  env:\n  DOCKER_PASSWORD: Zq4ss\n"},
      {"Env", "common:\n  Env:\n    DOCKER_PASSWORD: Zq4ss\n"},
      {"a group map", env + "    docker:\n      DOCKER_PASSWORD: Zq4ss\n"},
      {"a NAME=value list", env + "    - DOCKER_PASSWORD=Zq4ss\n"},
      {"a second document", env + "    HOME: /h\n---\n" + env + "    DOCKER_PASSWORD: Zq4ss\n",
       "HOME", "/h"},
      {"a password under app", "app:\n  machine:\n    password: Zq4ss\n"},
      // Files that do not parse.
      {"a byte that is not UTF-8", "# f\xFCr\ncommon: {env: {DOCKER_PASSWORD: Zq4ss}}\n"},
      {"anchors and copies after such a byte",
       "# f\xFCr\n" + env + "    DOCKER_PASSWORD: &pw Zq4ss\n    COPY: *pw\n  args: [*pw]\n"},
      {"no blank after the colon", env + "    DOCKER_PASSWORD:Zq4ss\n    HOME: /h\n"},
      {"a key pasted without indentation",
       env + "    SSH_KEY: |\n-----BEGIN KEY-----\nZq4ss\n-----END KEY-----\n"},
      {"a token wrapped onto the next line", env + "    GITHUB_TOKEN: ghp_\nZq4ss\n    HOME: /h\n"},
      // Error texts that quote the file.
      {"an unknown anchor", env + "    DOCKER_PASSWORD: *Zq4ss\n"},
      {"a tag that does not fit", env + "    API_KEY: !!int Zq4ss\n"},
      {"a long value abbreviated", env + "    API_KEY: !!int Zq4ss_and_more\n", nullptr, nullptr,
       "Zq4ss_and_more"},
      {"a value of the wrong kind", env + "    API_KEY: Zq4ss\n  args: Zq4ss\n"},
      // Secrets under names that are not secret names, written the way
      // Windows users write them: one file per kind.
      {"connection string", env + "    DB: Server=db;User Id=sa;Password=Zq4ss;Encrypt=yes\n", "DB",
       "Server=db;User Id=sa;Password=Zq4ss;Encrypt=yes"},
      {"storage account key",
       env + "    AZ: DefaultEndpointsProtocol=https;AccountName=a;AccountKey=Zq4ssK/y==;EndpointSuffix=x\n", "AZ",
       "DefaultEndpointsProtocol=https;AccountName=a;AccountKey=Zq4ssK/y==;EndpointSuffix=x", "Zq4ssK/y=="},
      {"shared access key", env + "    SB: Endpoint=sb://n.servicebus.windows.net/;SharedAccessKey=Zq4ssSak=\n",
       "SB", "Endpoint=sb://n.servicebus.windows.net/;SharedAccessKey=Zq4ssSak=", "Zq4ssSak="},
      {"a Java proxy password", env + "    JAVA_TOOL_OPTIONS: -Dhttps.proxyHost=p -Dhttps.proxyPassword=Zq4ss\n",
       "JAVA_TOOL_OPTIONS", "-Dhttps.proxyHost=p -Dhttps.proxyPassword=Zq4ss"},
      {"a pasted .npmrc", env + "    NPMRC: |\n      registry=https://registry.npmjs.org/\n"
                                "      //registry.npmjs.org/:_authToken=Zq4ss\n",
       "NPMRC", "registry=https://registry.npmjs.org/\n//registry.npmjs.org/:_authToken=Zq4ss\n"},
      {"an e-mail address as a URL's user", env + "    HTTP_PROXY: http://john.doe@corp:Zq4ss@proxy:8080\n",
       "HTTP_PROXY", "http://john.doe@corp:Zq4ss@proxy:8080"},
      {"a token as a URL's user", env + "    REPO: https://Zq4ss0123456789ab@github.com/me/r.git\n", "REPO",
       "https://Zq4ss0123456789ab@github.com/me/r.git", "Zq4ss0123456789ab"},
      {"sig= in a query, printed URL-decoded", env + "    BLOB: https://a.blob.core.windows.net/c?sv=1&sig=Zq4ss%2Bx\n",
       "BLOB", "https://a.blob.core.windows.net/c?sv=1&sig=Zq4ss%2Bx", "Zq4ss+x"},
      {"password= in a query", env + "    DL: https://h/get?user=u&password=Zq4ss\n", "DL",
       "https://h/get?user=u&password=Zq4ss"},
      {"*_PIN", env + "    GPG_PIN: Zq4ss\n", "GPG_PIN", "Zq4ss"},
      {"*_PAT", env + "    AZURE_DEVOPS_PAT: Zq4ss\n", "AZURE_DEVOPS_PAT", "Zq4ss"},
      {"*_PW", env + "    DB_PW: Zq4ss\n", "DB_PW", "Zq4ss"},
      {"*_CREDS", env + "    REGISTRY_CREDS: Zq4ss\n", "REGISTRY_CREDS", "Zq4ss"},
      {"*AUTHKEY", env + "    TS_AUTHKEY: Zq4ss\n", "TS_AUTHKEY", "Zq4ss"},
      {"a Bearer value", env + "    AUTH_HEADER: Bearer Zq4ssToken\n", "AUTH_HEADER", "Bearer Zq4ssToken",
       "Zq4ssToken"},
      {"a Basic value, printed decoded", env + "    HDR: Basic dXNlcjpacTRzcw==\n", "HDR",
       "Basic dXNlcjpacTRzcw==", "user:Zq4ss"},
      {"a multi-line value, line by line", env + "    NOTES: |\n      first line\n      DB_PASSWORD=Zq4ss\n",
       "NOTES", "first line\nDB_PASSWORD=Zq4ss\n"},
      {"notes in comments", "# set DOCKER_PASSWORD=Zq4ss\n# $env:GITHUB_TOKEN = \"Zq4ss\"\n"
                            "# export API_KEY=Zq4ss\n# NPM_TOKEN = Zq4ss\n" + env + "    A: b\n",
       "A", "b"},
      {"notes as a value", env + "    NOTE: set DOCKER_PASSWORD=Zq4ss\n", "NOTE", "set DOCKER_PASSWORD=Zq4ss"},
      {"a trailing comment after a flow map", "common: {env: {A: b}}  # GITHUB_TOKEN: Zq4ss\n", "A", "b"},
      {"base64 of user:secret where the secret is masked",
       env + "    DOCKER_PASSWORD: Zq4ss\n    DOCKER_AUTH_CONFIG: '{\"auths\":{\"r.io\":{\"auth\":\"dXNlcjpacTRzcw==\"}}}'\n",
       "DOCKER_PASSWORD", "Zq4ss", "dXNlcjpacTRzcw=="},
      {"a registered secret printed URL-encoded", env + "    DOCKER_PASSWORD: Zq4ss/+x\n", "DOCKER_PASSWORD",
       "Zq4ss/+x", "Zq4ss%2F%2Bx"},
      {"a Windows path ending in a backslash before the secrets",
       "common:\n  app_path: \"D:\\Tools\\Docker Toolbox\\\"\n  env:\n"
       "    VBOX_MSI_INSTALL_PATH: \"C:\\Program Files\\Oracle\\VirtualBox\\\"\n"
       "    DOCKER_PASSWORD: Zq4ss\n    NOTE: 'it is ok'\n    GITHUB_TOKEN: \"Zq4ss\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto capture = std::make_shared<Capture>();
    logging::EventLogger logger(capture, logging::LogLevel::kDebug, {});
    Log = &logger;
    App app;
    app.ID = "quayshell";
    app.RootPath = root_.path();
    testutil::AppRecord record;
    Write("quayshell.yml", c.file);

    // Start-up as NewWithCfg and the launcher go through it.
    Error err = app.loadConfig(&record);
    if (!err) err = DecodeAppSection(*app.configuration(), record);
    if (!err) {
      auto [rendered, rerr] = RenderConfigForLog(*app.configuration());
      ASSERT_FALSE(rerr);
      Log->begin(logging::LogLevel::kInfo).sendf("Configuration:\n%s", rendered);
    } else {
      Log->begin(logging::LogLevel::kError)
          .attachError(err)
          .send("Cannot initialize application. See log file for more info.");
    }
    // A program that prints the secret and a proxy URL on standard error.
    Log->begin(logging::LogLevel::kError)
        .attachError(Error("exit status 1: fatal: unable to access 'http://jdoe:" + c.secret +
                           "@proxy:3128/': denied for " + c.secret))
        .send("Git post-install error");

    ASSERT_EQ(capture->entries.size(), 3u);
    for (const std::string& e : capture->entries) {
      EXPECT_EQ(e.find("Zq4ss"), std::string::npos) << e;
      EXPECT_EQ(e.find(c.secret), std::string::npos) << e;
    }
    if (c.var == nullptr) {
      EXPECT_TRUE(err || app.configuration()->Common.Env.empty());
    } else {
      ASSERT_FALSE(err) << err.message();
      EXPECT_EQ(app.configuration()->Common.Env.at(c.var), c.value);
    }
  }
}

TEST_F(LoadConfigTest, EntryIsLoggedBeforeParsing) {
  Write("quayshell.yml", "common:\n  env:\n    HOME: @DATA_PATH@\n");
  Error err = app_.loadConfig(&record_);
  EXPECT_EQ(err.message(), "yaml: line 3: found character that cannot start any token");
  EXPECT_TRUE(Logged("read config:"));
  // By its shape: nothing can tell where a value of a broken file ends.
  EXPECT_TRUE(Logged("HOME: xxxxx"));
  EXPECT_FALSE(Logged("@DATA_PATH@"));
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
