// Secrets in the "read config:" and "Configuration:" entries.
#include "nomadkit/secrets/secrets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "nomadkit/config/config.h"
#include "nomadkit/testing/machine_record.h"

namespace nomadkit {
namespace {

// The secrets of a file's text, read as start-up reads it.
FileSecrets Secrets(std::string_view text) { return FindSecrets(ReadConfigBytes(text)); }
std::string MaskConfigFile(std::string_view text) { return Secrets(text).masked; }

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
      {"PASSPHRASE", true},
      {"DB_PASS", true},
      {"PASS", true},
      {"SSH_PRIVATE_FILE", true},
      {"STRIPE_APIKEY", true},
      {"API_KEYS", true},
      {"MYSQL_PWD", true},
      {"registry_auth", true},
      {"_KEY", true},
      {"PWD", false},  // the shell's current folder
      {"OLDPWD", false},
      {"PWD_HINT", false},
      {"KEYBOARD_LAYOUT", false},
      {"MONKEY", false},
      {"KEY", false},  // _KEY only at the end
      {"KEYS", false},
      {"AWS_ACCESS_KEY_ID", false},
      {"KEY_FILE", false},
      {"AUTHOR", false},
      {"TOKE", false},
      {"HOME", false},
      {"HTTP_PROXY", false},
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
       EnvFile("    DOCKER_PASSWORD: xxxxx  # xxxxx\n")},
      {"single-quoted", EnvFile("    DOCKER_PASSWORD: 'it''s #1'\n"),
       EnvFile("    DOCKER_PASSWORD: 'xxxxx'\n")},
      {"double-quoted with escapes", EnvFile("    DOCKER_PASSWORD: \"hun\\x74er\\\"2\"\n"),
       EnvFile("    DOCKER_PASSWORD: \"xxxxx\"\n")},
      // Nothing to hide: left as written.
      {"empty quotes", EnvFile("    DOCKER_PASSWORD: ''\n"), EnvFile("    DOCKER_PASSWORD: ''\n"), nullptr},
      {"null", EnvFile("    DOCKER_PASSWORD: ~\n"), EnvFile("    DOCKER_PASSWORD: ~\n"), nullptr},
      {"literal block",
       EnvFile("    DOCKER_PASSWORD: |\n      line one\n      line two\n    HOME: /h\n"),
       EnvFile("    DOCKER_PASSWORD: |\n      xxxxx\n      xxxxx\n    HOME: /h\n")},
      {"folded block, indicators, blank lines and a comment after",
       EnvFile("    DOCKER_PASSWORD: >+2 # folded\n        one\n\n        two\n\n"
               "# end\n    HOME: /h\n"),
       EnvFile("    DOCKER_PASSWORD: >+2 # xxxxx\n        xxxxx\n\n        xxxxx\n\n# end\n    HOME: /h\n")},
      // Lines end where YAML's do, at a Unicode line separator too: the
      // header stays, as after a line feed.
      {"block header ended by a Unicode line separator",
       EnvFile("    DOCKER_PASSWORD: |\xE2\x80\xA8      hunter2\n      two\n"),
       EnvFile("    DOCKER_PASSWORD: |\xE2\x80\xA8      xxxxx\n      xxxxx\n")},
      {"block at the end without a line break", EnvFile("    DOCKER_PASSWORD: |-\n      hunter2"),
       EnvFile("    DOCKER_PASSWORD: |-\n      xxxxx")},
      {"multi-line plain",
       EnvFile("    DOCKER_PASSWORD: hunter\n      two\n      three\n    HOME: /h\n"),
       EnvFile("    DOCKER_PASSWORD: xxxxx\n      xxxxx\n      xxxxx\n    HOME: /h\n")},
      {"multi-line double-quoted",
       EnvFile("    DOCKER_PASSWORD: \"hunter\n      two\\\n      three\"\n"),
       EnvFile("    DOCKER_PASSWORD: \"xxxxx\n      xxxxx\n      xxxxx\"\n")},
      {"flow map", "common: {env: {HOME: /h, DOCKER_PASSWORD: hunter2}, args: []}\n",
       "common: {env: {HOME: /h, DOCKER_PASSWORD: xxxxx}, args: []}\n"},
      {"flow map over lines", "common:\n  env: {\n    GITHUB_TOKEN: \"ghp_1\",\n    HOME: /h }\n",
       "common:\n  env: {\n    GITHUB_TOKEN: \"xxxxx\",\n    HOME: /h }\n", "GITHUB_TOKEN"},
      {"tag", EnvFile("    DOCKER_PASSWORD: !!str 1234\n"),
       EnvFile("    DOCKER_PASSWORD: !!str xxxxx\n")},
      {"anchor, tag and value on the next line",
       EnvFile("    DOCKER_PASSWORD: &pw !!str\n      hunter2\n"),
       EnvFile("    DOCKER_PASSWORD: &xxxxx !!str\n      xxxxx\n")},
      {"value right after its anchor", EnvFile("    DOCKER_PASSWORD: &pw?x\n    COPY: *pw\n"),
       EnvFile("    DOCKER_PASSWORD: &pw?xxxxx\n    COPY: *pw\n"), nullptr},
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
       "x-shared: &s\n  DOCKER_PASSWORD: hunter2\n  HOME: /h\ncommon:\n  env:\n    <<: *s\n",
       "x-shared: &s\n  DOCKER_PASSWORD: xxxxx\n  HOME: /h\ncommon:\n  env:\n    <<: *s\n"},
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
       "# Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x90\xB3\n" +
           EnvFile("    A: \xC3\xA4\xC3\xB6\n    DOCKER_PASSWORD: \"xxxxx\"\n")},
      {"a value of the wrong kind", EnvFile("    DOCKER_PASSWORD: [hunter2, {a: b}]\n"),
       EnvFile("    DOCKER_PASSWORD: [xxxxx, {xxxxx: xxxxx}]\n"), nullptr},
      {"a map of the wrong kind below the name",
       EnvFile("    DOCKER_PASSWORD:\n      user: bob\n      pass: hunter2\n    HOME: /h\n"),
       EnvFile("    DOCKER_PASSWORD:\n      xxxxx: xxxxx\n      xxxxx: xxxxx\n    HOME: /h\n"), nullptr},
      {"a list at the name's indentation",
       "common:\n  env:\n  DOCKER_PASSWORD:\n  - hunter2\n  - two\n",
       "common:\n  env:\n  DOCKER_PASSWORD:\n  - xxxxx\n  - xxxxx\n", nullptr},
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
    // A value over several lines shows xxxxx on each.
    std::string value = cfg.Common.Env[c.secret];
    for (char& ch : value) {
      if (ch == '\n') ch = ' ';
    }
    EXPECT_EQ(value.find_first_not_of("x "), std::string::npos) << value;
    EXPECT_NE(value.find("xxxxx"), std::string::npos) << value;
  }
}

// Secret names anywhere in the file, and what the file writes after them
// however YAML reads it: the entry shows xxxxx there, and the logger gets
// the secret text (Zq4ss in each case).
TEST(SecretsTest, EveryPlaceAndFormOfASecret) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
    const char* secret = "Zq4ss";
  } const cases[] = {
      {"a tag", EnvFile("    DOCKER_PASSWORD: !Zq4ss\n"), EnvFile("    DOCKER_PASSWORD: !xxxxx\n")},
      {"an anchor", EnvFile("    DOCKER_PASSWORD: &Zq4ss\n"), EnvFile("    DOCKER_PASSWORD: &xxxxx\n")},
      {"an alias", EnvFile("    DOCKER_PASSWORD: *Zq4ss\n"), EnvFile("    DOCKER_PASSWORD: xxxxx\n")},
      {"a comment", EnvFile("    DOCKER_PASSWORD: #Zq4ss\n"), EnvFile("    DOCKER_PASSWORD: #xxxxx\n")},
      {"a comment after the value", EnvFile("    GITHUB_TOKEN: new # was Zq4ss\n"),
       EnvFile("    GITHUB_TOKEN: xxxxx # xxxxx\n")},
      {"a commented-out entry", "# GITHUB_TOKEN: Zq4ss\n" + EnvFile("    #export API_KEY=Zq4ss\n"),
       "# GITHUB_TOKEN: xxxxx\n" + EnvFile("    #export API_KEY=xxxxx\n")},
      {"env at the top level", "env:\n  DOCKER_PASSWORD: Zq4ss\n", "env:\n  DOCKER_PASSWORD: xxxxx\n"},
      {"entries level with env", "common:\n  env:\n  DOCKER_PASSWORD: Zq4ss\n",
       "common:\n  env:\n  DOCKER_PASSWORD: xxxxx\n"},
      {"Env", "common:\n  Env:\n    db_pass: Zq4ss\n", "common:\n  Env:\n    db_pass: xxxxx\n"},
      {"a group map in env", EnvFile("    docker:\n      DOCKER_PASSWORD: Zq4ss\n"),
       EnvFile("    docker:\n      DOCKER_PASSWORD: xxxxx\n")},
      {"NAME=value items", EnvFile("    - DOCKER_PASSWORD=Zq4ss\n    - HOME=/h\n") +
                               "  args: [\"--password=Zq4ss\", 'MYSQL_PWD=Zq4ss']\n",
       EnvFile("    - DOCKER_PASSWORD=xxxxx\n    - HOME=/h\n") +
           "  args: [\"--password=xxxxx\", 'MYSQL_PWD=xxxxx']\n"},
      {"a second document", "common: {}\n---\ncommon:\n  env: {SSH_PRIVATE: \"Zq4ss\"}\n",
       "common: {}\n---\ncommon:\n  env: {SSH_PRIVATE: \"xxxxx\"}\n"},
      {"a key under app", "app:\n  machine:\n    name: x\n    password: Zq4ss\n",
       "app:\n  machine:\n    name: x\n    password: xxxxx\n"},
      {"a proxy without a scheme", EnvFile("    HTTP_PROXY: jdoe:Zq4ss@proxy:3128\n") +
                                       "# https_proxy=me:Zq4ss@proxy\n",
       EnvFile("    HTTP_PROXY: jdoe:xxxxx@proxy:3128\n") + "# https_proxy=me:xxxxx@proxy\n"},
      {"a URL password with a blank and a hash",
       EnvFile("    HTTP_PROXY: \"http://CORP\\\\jdoe:Zq4ss #1@proxy\"\n"),
       EnvFile("    HTTP_PROXY: \"http://CORP\\\\jdoe:xxxxx@proxy\"\n"), "Zq4ss #1"},
      // Files that do not parse.
      {"a byte that is not UTF-8 before a flow map",
       "# f\xFCr\ncommon: {env: {DOCKER_PASSWORD: Zq4ss, X: &a y}, args: [*a]}\n",
       "# xxxxx\ncommon: xxxxx\n"},
      {"no blank after the colon", EnvFile("    DOCKER_PASSWORD:Zq4ss\n    HOME: /h\n"),
       EnvFile("    xxxxx\n    HOME: xxxxx\n")},
      {"a key pasted without indentation",
       EnvFile("    SSH_KEY: |\n-----BEGIN KEY-----\nZq4ssAAAA\n-----END KEY-----\n    HOME: /h\n"),
       EnvFile("    SSH_KEY: xxxxx\nxxxxx\nxxxxx\nxxxxx\n    HOME: xxxxx\n"), "Zq4ssAAAA"},
      {"a token wrapped onto the next line",
       EnvFile("    GITHUB_TOKEN: ghp_\nZq4ss\n    HOME: /h\n") + "  args: [\n",
       EnvFile("    GITHUB_TOKEN: xxxxx\nxxxxx\n    HOME: xxxxx\n") + "  args: xxxxx\n"},
      {"a one-line flow map after the error",
       "common:\n  args: [\n  env: {HOME: /h, API_KEY: 'Zq4ss', X: [a, b]}\n",
       "common:\n  args: xxxxx\n  env: xxxxx\n"},
      {"a NUL byte in the value", std::string("common:\n  env:\n    A_TOKEN: Zq4ss\0\n", 35),
       "common:\n  env:\n    A_TOKEN: xxxxx\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileSecrets found = Secrets(c.in);
    EXPECT_EQ(found.masked, c.out);
    EXPECT_NE(std::find(found.texts.begin(), found.texts.end(), c.secret), found.texts.end());
    EXPECT_EQ(MaskConfigFile(c.in), found.masked);
  }
}

TEST(SecretsTest, ValuesLeftAsTheyAre) {
  const char* const files[] = {
      "common:\n  args: [DOCKER_PASSWORD, GITHUB_TOKEN]\n",
      "app:\n  machine:\n    name: x\n    PWD: /h\n    KEYBOARD_LAYOUT: de\n",
      "# the token below is read by the launcher\n# see https://example.com/a:b@c\n",
      // A value that is not written at all.
      "common:\n  env:\n    DOCKER_PASSWORD:\n    HOME: /h\n",
  };
  for (const char* file : files) EXPECT_EQ(MaskConfigFile(file), file);
  // An empty secret has nothing to hide elsewhere.
  FileSecrets empty = Secrets("common:\n  env:\n    DOCKER_PASSWORD: ''\n  args: ['', \"\", ~]\n");
  EXPECT_EQ(empty.masked, "common:\n  env:\n    DOCKER_PASSWORD: ''\n  args: ['', \"\", ~]\n");
  EXPECT_TRUE(empty.texts.empty());
}

// Error texts quote a long value abbreviated: that form is a secret text too.
TEST(SecretsTest, AbbreviatedFormsForErrorTexts) {
  FileSecrets found = Secrets(EnvFile("    API_KEY: !!int ghp_1234567890\n"));
  EXPECT_NE(std::find(found.texts.begin(), found.texts.end(), "ghp_123..."), found.texts.end());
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
            "  args: [xxxxx, \"xxxxx\", --password=xxxxx, *pw, xxxxx]\n"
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
            "  - --password=xxxxx\n"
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

// The log writes the "Configuration:" entry without applying SecretsInText
// again: it finds nothing more in the entry than what it masked.
TEST(SecretsTest, ConfigurationEntryIsAsSecretsInTextLeavesIt) {
  const char* const files[] = {
      "common:\n  env:\n    DOCKER_PASSWORD: hunter2\n    HTTP_PROXY: http://jdoe:pr0xy@proxy:3128\n",
      "common:\n  env:\n    NOTE: 'Authorization: Bearer abcdefgh12345678'\n"
      "    CONN: Server=db;Uid=sa;Pwd=Zq4ss;\n    AUTH: 'YTpiY2Q= and ghp_0123456789abcdefghij0123'\n",
      "common:\n  args: [--password, Zq4ss, 'u:pw@host', scott/tiger@db]\n"
      "  env:\n    CFG: '{\"auths\": {\"r\": {\"auth\": \"dXNlcjpacTRzcw==\"}}}'\n",
      "common:\n  env:\n    KEY: |\n      -----BEGIN PRIVATE KEY-----\n      MIIEvQ\n      -----END PRIVATE KEY-----\n",
  };
  for (const char* file : files) {
    const std::string entry = Rendered(file);
    EXPECT_NE(entry.find(kMasked), std::string::npos) << entry;
    EXPECT_EQ(MaskSecretsInText(entry), entry) << file;
  }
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
       "common:\n  env:\n    HOME: xxxxx\n    DOCKER_PASSWORD: xxxxx\n"
       "    xxxxx\n    SSH_KEY: xxxxx\n      xxxxx\n\n      xxxxx\n    PWD: xxxxx\n"
       "  args:\n  - API_KEY: xxxxx\n  - xxxxx\n"},
      {"secret read before the error", "common: {env: {DOCKER_PASSWORD: hunter2}, args: [}\n",
       "common: xxxxx\n"},
      {"an unknown alias after the secret",
       EnvFile("    DOCKER_PASSWORD: &p hunter2\n    X: *nope\n") + "  args: [*p]\n",
       EnvFile("    DOCKER_PASSWORD: xxxxx\n    X: xxxxx\n") + "  args: xxxxx\n"},
      {"a failing merge in env",
       EnvFile("    DOCKER_PASSWORD: hunter2\n    <<: 5\n    GITHUB_TOKEN: t\n"),
       EnvFile("    DOCKER_PASSWORD: xxxxx\n    xxxxx\n    GITHUB_TOKEN: xxxxx\n")},
      // Read, and then refused only where it is decoded.
      {"a value with a tag that does not fit", EnvFile("    DOCKER_PASSWORD: !!int hunter2\n"),
       EnvFile("    DOCKER_PASSWORD: !!int xxxxx\n")},
      {"a NUL byte: nothing read", std::string(kWithNul, sizeof kWithNul - 1),
       "common:\n  env:\n    DOCKER_PASSWORD: xxxxx\n"},
      {"not UTF-8", "common:\n  env:\n    DOCKER_PASSWORD: \xFF\xFE\n    X: y\n",
       "common:\n  env:\n    DOCKER_PASSWORD: xxxxx\n    X: xxxxx\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskConfigFile(c.in), c.out) << c.name;
}

// The lines of a text, split where YAML ends them (CR, LF, NEL, LS, PS).
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t n = text[i] == '\n' || text[i] == '\r' ? 1 : 0;
    if (text.substr(i, 2) == "\xC2\x85") n = 2;
    if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") n = 3;
    if (n == 0) {
      out.back() += text[i];
    } else {
      out.emplace_back();
      i += n - 1;
    }
  }
  return out;
}

// Whatever a file that does not parse holds, its entry shows on each line
// no more than the indentation, "- ", "#" and a plain key with its colon,
// each where the file has it.
TEST(SecretsTest, EveryBrokenSeedShowsOnlyItsShape) {
  struct Seed {
    const char* name;
    std::string bytes;
  } const seeds[] = {
#include "config_seeds.inc"
  };
  int broken = 0;
  for (const Seed& seed : seeds) {
    const ConfigReading reading = ReadConfigBytes(seed.bytes);
    if (!reading.parsed.err) continue;
    ++broken;
    SCOPED_TRACE(seed.name);
    const std::string masked = FindSecrets(reading).masked;
    const std::vector<std::string> in = Lines(reading.text), out = Lines(masked);
    ASSERT_EQ(in.size(), out.size()) << masked;
    for (std::size_t i = 0; i < out.size(); ++i) {
      std::string shape = out[i];
      while (shape.ends_with(' ') || shape.ends_with('\t')) shape.pop_back();
      if (shape.ends_with("xxxxx")) shape.resize(shape.size() - 5);
      EXPECT_EQ(shape.find("xxxxx"), std::string::npos) << out[i];
      std::size_t p = shape.find_first_not_of(" \t-");
      std::string_view rest = p == std::string::npos ? "" : std::string_view(shape).substr(p);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
      const bool key = !rest.empty() && rest.back() == ':' &&
                       rest.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") ==
                           rest.size() - 1;
      EXPECT_TRUE(rest.empty() || rest == "#" || key) << out[i];
      // What shows is the line's own beginning.
      EXPECT_TRUE(in[i].starts_with(shape)) << in[i] << "\n" << out[i];
    }
  }
  EXPECT_GE(broken, 5);  // the seeds hold broken files of every kind above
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
      {"empty: http://user:@host", "empty: http://xxxxx:@host"},  // the user is the token
      {"domain user: http://CORP\\jdoe:Zq4ss@proxy:8080", "domain user: http://CORP\\jdoe:xxxxx@proxy:8080"},
      {"raw: http://jdoe:p#Zq4ss@proxy:3128/x?y", "raw: http://jdoe:xxxxx@proxy:3128/x?y"},
      {"raw: 'http://jdoe:a b/?\"Zq4ss@proxy'", "raw: 'http://jdoe:xxxxx@proxy'"},
      {"port and an at in the path: http://h:80/@me", "port and an at in the path: http://h:xxxxx@me"},
      {"no scheme: ://u:p@h", "no scheme: ://u:p@h"},
      {"at after path: http://host/a:b@c", "at after path: http://host/a:b@c"},
      {"plain text: user:pw@host", "plain text: user:xxxxx@host"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(logging::MaskRanges(c.in, SecretsInText(c.in)), c.out) << c.in;
    // The file's entry masks them too, a file that is not YAML included.
    EXPECT_EQ(MaskConfigFile(c.in), c.out) << c.in;
  }
}

// The secret parts of any text, as the logger gets them from values,
// comments and program output.
TEST(SecretsTest, SecretsInText) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"Server=db;Password=Zq4ss;Encrypt=yes", "Server=db;Password=xxxxx;Encrypt=yes"},
      {"AccountName=a;AccountKey=k/y==;x=1", "AccountName=a;AccountKey=xxxxx;x=1"},
      {"-Dhttps.proxyHost=p -Dhttps.proxyPassword=pw -Dx=1", "-Dhttps.proxyHost=p -Dhttps.proxyPassword=xxxxx -Dx=1"},
      {"//registry.npmjs.org/:_authToken=npm_1", "//registry.npmjs.org/:_authToken=xxxxx"},
      {"set DOCKER_PASSWORD=pw", "set DOCKER_PASSWORD=xxxxx"},
      {"$env:GITHUB_TOKEN = \"ghp 1\"", "$env:GITHUB_TOKEN = \"xxxxx\""},
      {"export API_KEY='k'", "export API_KEY='xxxxx'"},
      {"NPM_TOKEN = t1", "NPM_TOKEN = xxxxx"},
      {"GITHUB_TOKEN: old1 and more", "GITHUB_TOKEN: xxxxx and more"},
      {"x?sv=1&sig=abc%2B&se=2", "x?sv=1&sig=xxxxx&se=2"},
      {"https://h/get?user=u&password=pw", "https://h/get?user=u&password=xxxxx"},
      {"http://john.doe@corp:pw@proxy:8080", "http://john.doe@corp:xxxxx@proxy:8080"},
      {"https://ghp_0123456789ab@github.com/x", "https://xxxxx@github.com/x"},
      {"ssh://git@github.com/x", "ssh://git@github.com/x"},
      {"Authorization: Bearer eyJhbGciOi.x", "Authorization: Bearer xxxxx"},
      {"basic dXNlcjpacTRzcw==", "basic xxxxx"},
      {"auth: dXNlcjpacTRzcw==", "auth: xxxxx"},
      {"HTTPS_PROXY=me:pw@proxy:3128", "HTTPS_PROXY=me:xxxxx@proxy:3128"},
      // Nothing to mask: an empty value, a comparison, names that are not
      // secret names, words that are not credentials.
      {"DOCKER_PASSWORD=;HOME=/h", "DOCKER_PASSWORD=;HOME=/h"},
      {"DOCKER_PASSWORD=", "DOCKER_PASSWORD="},
      {"TOKEN=\"\"", "TOKEN=\"\""},
      {"if PASSWORD==x", "if PASSWORD==x"},
      {"PATH=C:\\bin;PWD=/h;KEYBOARD_LAYOUT=de", "PATH=C:\\bin;PWD=/h;KEYBOARD_LAYOUT=de"},
      {"Basic setup", "Basic setup"},
      {"password", "password"},
      {"TOKEN: |-", "TOKEN: |-"},
  };
  for (const auto& c : cases) EXPECT_EQ(logging::MaskRanges(c.in, SecretsInText(c.in)), c.out) << c.in;
}

// Each rule looks only at the lines that hold the characters it needs (a
// colon, an @, a blank, …) and runs long enough for what it finds: with no
// more than that, each one still finds its secret, line by line whatever
// ends the line.
TEST(SecretsTest, EachRuleWithNoMoreThanItNeeds) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"PASSWORD=1", "PASSWORD=xxxxx"},
      {"Authorization= token abc", "Authorization= token xxxxx"},
      {"https://u:p@h", "https://u:xxxxx@h"},
      {"u:p@h", "u:xxxxx@h"},
      {"scott/tiger@db", "scott/xxxxx@db"},
      {"Bearer 12345678", "Bearer xxxxx"},
      {"setx API_KEY v", "setx API_KEY xxxxx"},
      {"SetEnvironmentVariable(\"API_KEY\", \"v\")", "SetEnvironmentVariable(\"API_KEY\", \"xxxxx\")"},
      {"docker login -p v", "docker login -p xxxxx"},
      {"a YTpiY2Q= b", "a xxxxx b"},  // base64 of a:bcd, eight characters with its padding
      {"xoxb-0123456789", "xxxxx"},   // the shortest token shape
      {"xoxb-012345678", "xoxb-012345678"},
      {"eyJabcde.eyJabcde.", "xxxxx"},
      {"a\r\nPASSWORD=1\rb\nu:p@h", "a\r\nPASSWORD=xxxxx\rb\nu:xxxxx@h"},
      // What a rule needs on another line does not count.
      {"u:p\n@h", "u:p\n@h"},
      {"scott/tiger\r\n@db", "scott/tiger\r\n@db"},
      {"Bearer\n12345678", "Bearer\n12345678"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskSecretsInText(c.in), c.out) << c.in;
}

TEST(SecretsTest, FormsOfASecret) {
  auto has = [](const std::vector<std::string>& v, const char* s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  std::vector<std::string> forms = SecretForms("a b/c%41");
  EXPECT_TRUE(has(forms, "a b/c%41"));
  EXPECT_TRUE(has(forms, "a%20b%2Fc%2541"));
  EXPECT_TRUE(has(forms, "a b/cA"));
  forms = SecretForms("dXNlcjpacTRzcw==");
  EXPECT_TRUE(has(forms, "user:Zq4ss"));
  EXPECT_TRUE(has(forms, "Zq4ss"));
  EXPECT_TRUE(has(SecretForms("ghp_1234567890"), "ghp_123..."));
}

}  // namespace
}  // namespace nomadkit
