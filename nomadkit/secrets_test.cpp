// Secrets in the "read config:" and "Configuration:" entries.
#include "nomadkit/secrets.h"

#include <gtest/gtest.h>

#include <string>

#include "nomadkit/config.h"
#include "nomadkit/testing/machine_record.h"

namespace nomadkit {
namespace {

// "common:\n  env:\n    <entries>": a user file with these env entries.
std::string EnvFile(const std::string& entries) { return "common:\n  env:\n" + entries; }

// The "Configuration:" entry for a user file, as start-up renders it.
std::string Rendered(std::string_view file) {
  testutil::AppRecord record;
  Config cfg;
  cfg.App = static_cast<SettingsRecord*>(&record);
  if (Error err = ReadConfig(file, cfg)) return err.message();
  if (Error err = DecodeAppSection(cfg, record)) return err.message();
  auto [text, err] = RenderConfigForLog(cfg);
  return err ? err.message() : text;
}

TEST(SecretsTest, NamesThatAreAndAreNotSecrets) {
  struct Case {
    const char* name;
    bool secret;
  } const cases[] = {
      {"DOCKER_PASSWORD", true},
      {"GITHUB_TOKEN", true},
      {"AWS_SECRET_ACCESS_KEY", true},
      {"MYSQL_ROOT_PASSWD", true},
      {"GIT_CREDENTIALS", true},
      {"SSH_KEY", true},
      {"api_key", true},  // letter case does not matter
      {"Client_Secret", true},
      {"tokenFile", true},  // contained anywhere
      {"PASSWORDLESS", true},
      {"_KEY", true},
      {"PWD", false},  // the shell's current folder
      {"OLDPWD", false},
      {"PASS", false},
      {"PASSWRD", false},
      {"PASSW0RD", false},
      {"KEY", false},  // _KEY only at the end
      {"KEYS", false},
      {"API_KEYS", false},
      {"AWS_ACCESS_KEY_ID", false},
      {"MONKEY", false},
      {"KEY_FILE", false},
      {"TOKE", false},
      {"HOME", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSecretName(c.name), c.secret) << c.name;
    // Both entries follow the same rule.
    std::string file = EnvFile("    " + std::string(c.name) + ": hunter2\n");
    if (*c.name == '\0') file = EnvFile("    '': hunter2\n");
    std::string shown = c.secret ? "xxxxx" : "hunter2";
    EXPECT_EQ(MaskConfigFile(file),
              c.secret ? EnvFile("    " + std::string(c.name) + ": xxxxx\n") : file)
        << c.name;
    EXPECT_NE(Rendered(file).find(": " + shown + "\n"), std::string::npos) << c.name << "\n"
                                                                           << Rendered(file);
  }
}

// Every way YAML can write a secret's value, its name or the place it
// stands in. The masked text keeps everything else, still reads as YAML, and
// gives the secret the value xxxxx.
TEST(SecretsTest, EveryFormOfTheValueInTheFileText) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
    const char* secret = "DOCKER_PASSWORD";  // whose value reads back as xxxxx
  } const cases[] = {
      {"plain", EnvFile("    DOCKER_PASSWORD: hunter2\n    HOME: /h\n"),
       EnvFile("    DOCKER_PASSWORD: xxxxx\n    HOME: /h\n")},
      {"plain with a comment", EnvFile("    DOCKER_PASSWORD: hunter2  # mine\n"),
       EnvFile("    DOCKER_PASSWORD: xxxxx  # mine\n")},
      {"single-quoted", EnvFile("    DOCKER_PASSWORD: 'it''s #1'\n"),
       EnvFile("    DOCKER_PASSWORD: 'xxxxx'\n")},
      {"double-quoted with escapes", EnvFile("    DOCKER_PASSWORD: \"hun\\x74er\\\"2\"\n"),
       EnvFile("    DOCKER_PASSWORD: \"xxxxx\"\n")},
      {"empty quotes", EnvFile("    DOCKER_PASSWORD: ''\n"),
       EnvFile("    DOCKER_PASSWORD: 'xxxxx'\n")},
      {"null", EnvFile("    DOCKER_PASSWORD: ~\n"), EnvFile("    DOCKER_PASSWORD: xxxxx\n")},
      {"literal block",
       EnvFile("    DOCKER_PASSWORD: |\n      line one\n      line two\n    HOME: /h\n"),
       EnvFile("    DOCKER_PASSWORD: |\n      xxxxx\n    HOME: /h\n")},
      {"folded block, indicators, blank lines and a comment after",
       EnvFile("    DOCKER_PASSWORD: >+2 # folded\n        one\n\n        two\n\n"
               "# end\n    HOME: /h\n"),
       EnvFile("    DOCKER_PASSWORD: >+2 # folded\n        xxxxx\n\n# end\n    HOME: /h\n")},
      {"block header ended by a Unicode line separator",
       EnvFile("    DOCKER_PASSWORD: |\xE2\x80\xA8      hunter2\n      two\n"),
       EnvFile("    DOCKER_PASSWORD: |\xE2\x80\xA8      xxxxx\n")},
      {"block at the end without a line break", EnvFile("    DOCKER_PASSWORD: |-\n      hunter2"),
       EnvFile("    DOCKER_PASSWORD: |-\n      xxxxx")},
      {"multi-line plain",
       EnvFile("    DOCKER_PASSWORD: hunter\n      two\n      three\n    HOME: /h\n"),
       EnvFile("    DOCKER_PASSWORD: xxxxx\n    HOME: /h\n")},
      {"multi-line double-quoted",
       EnvFile("    DOCKER_PASSWORD: \"hunter\n      two\\\n      three\"\n"),
       EnvFile("    DOCKER_PASSWORD: \"xxxxx\"\n")},
      {"flow map", "common: {env: {HOME: /h, DOCKER_PASSWORD: hunter2}, args: []}\n",
       "common: {env: {HOME: /h, DOCKER_PASSWORD: xxxxx}, args: []}\n"},
      {"flow map over lines", "common:\n  env: {\n    GITHUB_TOKEN: \"ghp_1\",\n    HOME: /h }\n",
       "common:\n  env: {\n    GITHUB_TOKEN: \"xxxxx\",\n    HOME: /h }\n", "GITHUB_TOKEN"},
      {"tag", EnvFile("    DOCKER_PASSWORD: !!str 1234\n"),
       EnvFile("    DOCKER_PASSWORD: !!str xxxxx\n")},
      {"anchor, tag and value on the next line",
       EnvFile("    DOCKER_PASSWORD: &pw !!str\n      hunter2\n"),
       EnvFile("    DOCKER_PASSWORD: &pw !!str\n      xxxxx\n")},
      {"value right after its anchor", EnvFile("    DOCKER_PASSWORD: &pw?x\n    COPY: *pw\n"),
       EnvFile("    DOCKER_PASSWORD: &pw xxxxx\n    COPY: *pw\n")},
      {"name quoted with an escape", EnvFile("    \"DOCKER_\\x50ASSWORD\": hunter2\n"),
       EnvFile("    \"DOCKER_\\x50ASSWORD\": xxxxx\n")},
      {"name from an alias", "common:\n  args: [&n DOCKER_PASSWORD]\n  env:\n    *n : hunter2\n",
       "common:\n  args: [&n DOCKER_PASSWORD]\n  env:\n    *n : xxxxx\n"},
      // The value is written where its anchor stands, here in args: masked
      // there, as args shows the same text.
      {"alias to a value written in args",
       "common:\n  args: [&pw hunter2, x]\n  env:\n    DOCKER_PASSWORD: *pw\n",
       "common:\n  args: [&pw xxxxx, x]\n  env:\n    DOCKER_PASSWORD: *pw\n"},
      {"anchored value used again elsewhere",
       EnvFile("    DOCKER_PASSWORD: &pw hunter2\n    OTHER: *pw\n") + "  args: [*pw]\n",
       EnvFile("    DOCKER_PASSWORD: &pw xxxxx\n    OTHER: *pw\n") + "  args: [*pw]\n"},
      {"merged from a mapping elsewhere",
       "x-secrets: &s\n  DOCKER_PASSWORD: hunter2\n  HOME: /h\ncommon:\n  env:\n    <<: *s\n",
       "x-secrets: &s\n  DOCKER_PASSWORD: xxxxx\n  HOME: /h\ncommon:\n  env:\n    <<: *s\n"},
      {"merged from a list of mappings, one merging another",
       "a: &a {GITHUB_TOKEN: t1}\nb: &b {<<: *a, X: y}\nc: &c {DOCKER_PASSWORD: p2}\n"
       "common:\n  env:\n    <<: [*b, *c]\n",
       "a: &a {GITHUB_TOKEN: xxxxx}\nb: &b {<<: *a, X: y}\nc: &c {DOCKER_PASSWORD: xxxxx}\n"
       "common:\n  env:\n    <<: [*b, *c]\n"},
      // Values no longer in effect are still written in the file.
      {"merged value overridden",
       "b: &b {DOCKER_PASSWORD: old}\ncommon:\n  env:\n    <<: *b\n    DOCKER_PASSWORD: new\n",
       "b: &b {DOCKER_PASSWORD: xxxxx}\ncommon:\n  env:\n    <<: *b\n    DOCKER_PASSWORD: xxxxx\n"},
      {"key given twice", EnvFile("    DOCKER_PASSWORD: first\n    DOCKER_PASSWORD: second\n"),
       EnvFile("    DOCKER_PASSWORD: xxxxx\n    DOCKER_PASSWORD: xxxxx\n")},
      {"env and common given twice",
       "common:\n  env: {DOCKER_PASSWORD: a}\n  env: {DOCKER_PASSWORD: b}\n"
       "common:\n  env: {DOCKER_PASSWORD: c}\n",
       "common:\n  env: {DOCKER_PASSWORD: xxxxx}\n  env: {DOCKER_PASSWORD: xxxxx}\n"
       "common:\n  env: {DOCKER_PASSWORD: xxxxx}\n"},
      {"the top level merged", "base: &b\n  common:\n    env: {DOCKER_PASSWORD: p}\n<<: *b\n",
       "base: &b\n  common:\n    env: {DOCKER_PASSWORD: xxxxx}\n<<: *b\n"},
      {"common and env written as aliases",
       "e: &e {DOCKER_PASSWORD: p}\nc: &c {env: *e}\ncommon: *c\n",
       "e: &e {DOCKER_PASSWORD: xxxxx}\nc: &c {env: *e}\ncommon: *c\n"},
      {"line breaks CR LF",
       "common:\r\n  env:\r\n    DOCKER_PASSWORD: |\r\n      hunter2\r\n    HOME: /h\r\n",
       "common:\r\n  env:\r\n    DOCKER_PASSWORD: |\r\n      xxxxx\r\n    HOME: /h\r\n"},
      // Offsets count characters: UTF-8 before the value must not shift it.
      {"byte-order mark and UTF-8 text before the value",
       "\xEF\xBB\xBF# Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x90\xB3\n" +
           EnvFile("    A: \xC3\xA4\xC3\xB6\n    DOCKER_PASSWORD: \"p\xC3\xA4ss\"\n"),
       "\xEF\xBB\xBF# Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x90\xB3\n" +
           EnvFile("    A: \xC3\xA4\xC3\xB6\n    DOCKER_PASSWORD: \"xxxxx\"\n")},
      {"a value of the wrong kind", EnvFile("    DOCKER_PASSWORD: [hunter2, {a: b}]\n"),
       EnvFile("    DOCKER_PASSWORD: [xxxxx, {xxxxx: xxxxx}]\n"), nullptr},
      {"a URL password as well",
       EnvFile("    HTTP_PROXY: http://me:pw@proxy:3128\n    DOCKER_PASSWORD: x\n"),
       EnvFile("    HTTP_PROXY: http://me:xxxxx@proxy:3128\n    DOCKER_PASSWORD: xxxxx\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskConfigFile(c.in), c.out);
    if (c.secret == nullptr) continue;
    Config cfg;
    ASSERT_FALSE(ReadConfig(c.out, cfg));
    // A block keeps its indentation and line breaks around the mask.
    std::string value = cfg.Common.Env[c.secret];
    value.erase(0, value.find_first_not_of(" \n"));
    value.erase(value.find_last_not_of(" \n") + 1);
    EXPECT_EQ(value, "xxxxx");
  }
}

TEST(SecretsTest, ValuesLeftAsTheyAre) {
  const char* const files[] = {
      // Not a common.env entry.
      "app:\n  machine:\n    name: x\n    DOCKER_PASSWORD: hunter2\n",
      "env:\n  DOCKER_PASSWORD: hunter2\n",
      "Common:\n  env:\n    DOCKER_PASSWORD: hunter2\n",
      "common:\n  Env:\n    DOCKER_PASSWORD: hunter2\n",
      "common:\n  args: [DOCKER_PASSWORD, GITHUB_TOKEN=ghp_1]\n",
      // A value that is not written at all.
      "common:\n  env:\n    DOCKER_PASSWORD:\n    HOME: /h\n",
      "common:\n  env:\n    DOCKER_PASSWORD: &a\n    HOME: /h\n",
  };
  for (const char* file : files) EXPECT_EQ(MaskConfigFile(file), file);
  // An empty secret has nothing to hide elsewhere.
  EXPECT_EQ(MaskConfigFile("common:\n  env:\n    DOCKER_PASSWORD: ''\n  args: ['', \"\", ~]\n"),
            "common:\n  env:\n    DOCKER_PASSWORD: 'xxxxx'\n  args: ['', \"\", ~]\n");
}

// The same text as a secret's value elsewhere, an alias or a copy, is
// masked wherever it is a whole value (an args item, another env value, a
// value of the app section), in both entries; inside a longer text and as a
// key it stays.
TEST(SecretsTest, SameTextElsewhere) {
  const std::string file =
      "common:\n"
      "  env:\n"
      "    DOCKER_PASSWORD: &pw hunter2\n"
      "    PIN_SECRET: '1234'\n"
      "    COPY: hunter2\n"
      "    NOTE: 'not hunter2'\n"
      "  args: [hunter2, \"hunter\\x32\", --password=hunter2, *pw, 1234]\n"
      "  app_path: hunter2\n"
      "app:\n"
      "  machine:\n"
      "    name: *pw\n"
      "    ram: 1234\n"
      "    hunter2: key\n";
  EXPECT_EQ(MaskConfigFile(file),
            "common:\n"
            "  env:\n"
            "    DOCKER_PASSWORD: &pw xxxxx\n"
            "    PIN_SECRET: 'xxxxx'\n"
            "    COPY: xxxxx\n"
            "    NOTE: 'not hunter2'\n"
            "  args: [xxxxx, \"xxxxx\", --password=hunter2, *pw, xxxxx]\n"
            "  app_path: xxxxx\n"
            "app:\n"
            "  machine:\n"
            "    name: *pw\n"
            "    ram: xxxxx\n"
            "    hunter2: key\n");
  EXPECT_EQ(Rendered(file),
            "common:\n"
            "  args:\n"
            "  - xxxxx\n"
            "  - xxxxx\n"
            "  - --password=hunter2\n"
            "  - xxxxx\n"
            "  - xxxxx\n"
            "  env:\n"
            "    COPY: xxxxx\n"
            "    DOCKER_PASSWORD: xxxxx\n"
            "    NOTE: not hunter2\n"
            "    PIN_SECRET: xxxxx\n"
            "  app_path: xxxxx\n"
            "app:\n"
            "  machine:\n"
            "    hunter2: key\n"
            "    name: xxxxx\n"
            "    ram: xxxxx\n");
}

TEST(SecretsTest, ConfigurationEntry) {
  // The launcher's record renders the app section: its values count too.
  testutil::AppRecord record;
  record.Machine.Name = "s3cret";
  record.Machine.CPU = 77;
  Config cfg;
  cfg.App = static_cast<SettingsRecord*>(&record);
  cfg.Common.Env = {{"API_KEY", "s3cret"},
                    {"PIN_TOKEN", "77"},
                    {"EMPTY_TOKEN", ""},
                    {"HTTP_PROXY", "http://u:pw@proxy"},
                    {"PWD", "s3cret-dir"}};
  cfg.Common.Args = {"s3cret", ""};
  auto [text, err] = RenderConfigForLog(cfg);
  ASSERT_FALSE(err);
  EXPECT_EQ(text,
            "common:\n"
            "  args:\n"
            "  - xxxxx\n"
            "  - \"\"\n"
            "  env:\n"
            "    API_KEY: xxxxx\n"
            "    EMPTY_TOKEN: xxxxx\n"
            "    HTTP_PROXY: http://u:xxxxx@proxy\n"
            "    PIN_TOKEN: xxxxx\n"
            "    PWD: s3cret-dir\n"
            "  app_path: \"\"\n"
            "app:\n"
            "  machine:\n"
            "    name: xxxxx\n"
            "    host_cidr: 192.168.99.1/24\n"
            "    cpu: xxxxx\n"
            "    ram: 1024\n"
            "    disk: 20000\n"
            "    shared_name: shared\n"
            "    on_exit_stop: false\n"
            "    on_exit_remove: false\n");
  // Only the entry's copy: the configuration keeps its values.
  EXPECT_EQ(cfg.Common.Env.at("API_KEY"), "s3cret");
  EXPECT_EQ(record.Machine.Name, "s3cret");
  // Without secrets the entry is the rendering, URL passwords masked.
  cfg.Common.Env = {{"HOME", "s3cret"}};
  EXPECT_EQ(RenderConfigForLog(cfg).value, RenderConfig(cfg).value);
}

// A file the parser cannot read: what it read before the error is masked as
// in a good file; from the line where it stopped, entries are found by line.
TEST(SecretsTest, FileThatCannotBeRead) {
  static const char kWithNul[] = "common:\n  env:\n    DOCKER_PASSWORD: a\0b\n";
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } const cases[] = {
      {"error before the secrets",
       "common:\n  env:\n    HOME: @DATA_PATH@\n    DOCKER_PASSWORD: hunter2 # mine\n"
       "    'GITHUB_TOKEN' : \"ghp 1\"\n    SSH_KEY: |\n      line1\n\n      line2\n    PWD: /h\n"
       "  args:\n  - API_KEY: k\n  - x\n",
       "common:\n  env:\n    HOME: @DATA_PATH@\n    DOCKER_PASSWORD: xxxxx\n"
       "    'GITHUB_TOKEN' : xxxxx\n    SSH_KEY: xxxxx\n      xxxxx\n\n      xxxxx\n    PWD: /h\n"
       "  args:\n  - API_KEY: xxxxx\n  - x\n"},
      {"secret read before the error", "common: {env: {DOCKER_PASSWORD: hunter2}, args: [}\n",
       "common: {env: {DOCKER_PASSWORD: xxxxx}, args: [}\n"},
      {"an unknown alias after the secret",
       EnvFile("    DOCKER_PASSWORD: &p hunter2\n    X: *nope\n") + "  args: [*p]\n",
       EnvFile("    DOCKER_PASSWORD: &p xxxxx\n    X: *nope\n") + "  args: [*p]\n"},
      {"a failing merge in env",
       EnvFile("    DOCKER_PASSWORD: hunter2\n    <<: 5\n    GITHUB_TOKEN: t\n"),
       EnvFile("    DOCKER_PASSWORD: xxxxx\n    <<: 5\n    GITHUB_TOKEN: xxxxx\n")},
      {"a value with a tag that does not fit", EnvFile("    DOCKER_PASSWORD: !!int hunter2\n"),
       EnvFile("    DOCKER_PASSWORD: xxxxx\n")},
      {"a NUL byte: nothing read", std::string(kWithNul, sizeof kWithNul - 1),
       "common:\n  env:\n    DOCKER_PASSWORD: xxxxx\n"},
      {"not UTF-8", "common:\n  env:\n    DOCKER_PASSWORD: \xFF\xFE\n    X: y\n",
       "common:\n  env:\n    DOCKER_PASSWORD: xxxxx\n    X: y\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskConfigFile(c.in), c.out) << c.name;
}

TEST(SecretsTest, PasswordsOfUrlsWithUserInfo) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"HTTP_PROXY: http://user:secret@proxy:3128\n", "HTTP_PROXY: http://user:xxxxx@proxy:3128\n"},
      {"a: 'https://u:p%40ss@h/path?x=1'\nb: \"socks5://me:pw@h\"\n",
       "a: 'https://u:xxxxx@h/path?x=1'\nb: \"socks5://me:xxxxx@h\"\n"},
      {"p: http://u:p@ss@host:80/x", "p: http://u:xxxxx@host:80/x"},
      {"two: http://a:b@h1 http://c:d@h2", "two: http://a:xxxxx@h1 http://c:xxxxx@h2"},
      {"none: http://host:3128/", "none: http://host:3128/"},
      {"user only: http://user@host", "user only: http://user@host"},
      {"empty password: http://user:@host", "empty password: http://user:@host"},
      {"no scheme: ://u:p@h", "no scheme: ://u:p@h"},
      {"at after path: http://host/a:b@c", "at after path: http://host/a:b@c"},
      {"plain text: user:pw@host", "plain text: user:pw@host"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskUrlPasswords(c.in), c.out) << c.in;
    // The file's entry masks them too, a file that is not YAML included.
    EXPECT_EQ(MaskConfigFile(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace nomadkit
