// Credentials found by what they are, in texts of unknown origin (a
// program's output, the doctor's findings) and wherever they stand in a
// configuration file; what masking leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nomadkit/config/config.h"
#include "nomadkit/logging/text_mask.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/testing/machine_record.h"

namespace nomadkit {
namespace {

// A text as both programs show it, through their one masker.
std::string Shown(std::string_view text, const std::vector<std::string>& known = {}) {
  logging::TextMask mask = SecretMask();
  for (const std::string& s : known) mask.Add(s);
  return mask.Apply(text);
}

// In a text a program printed or the doctor wrote: what must not show, and
// what must still show.
TEST(CredentialsTest, FoundInTextsByWhatTheyAre) {
  struct Case {
    const char* mechanism;
    std::string in;
    std::vector<std::string> hidden;
    std::string kept;
  } const cases[] = {
      {"a private key block",
       "key:\n-----BEGIN PRIVATE KEY-----\nMIIZq4ssEvQIBADAN\nBgkqZq4ssAAA\n-----END PRIVATE KEY-----\ndone",
       {"MIIZq4ssEvQIBADAN", "BgkqZq4ssAAA"}, "-----END PRIVATE KEY-----\ndone"},
      {"an encrypted key's header lines",
       "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,0A1B2C3D4E5F\n\nZq4ssBODY\n"
       "-----END RSA PRIVATE KEY-----",
       {"0A1B2C3D4E5F", "Zq4ssBODY"}, "-----BEGIN RSA PRIVATE KEY-----"},
      {"a key block without its END line", "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaZq4ss\nmore",
       {"b3BlbnNzaZq4ss", "more"}, "-----BEGIN OPENSSH PRIVATE KEY-----"},
      {"a certificate is public", "-----BEGIN CERTIFICATE-----\nMIICpublic\n-----END CERTIFICATE-----", {},
       "MIICpublic"},
      {"a token as a URL's user (GitHub)", "https://0123456789abcdefZq4ss:x-oauth-basic@github.com/o/r.git",
       {"0123456789abcdefZq4ss"},
       "@github.com/o/r.git"},
      {"a token as a URL's user, empty password", "git clone https://0123456789abcdefZq4ss:@github.com/o/r",
       {"0123456789abcdefZq4ss"},
       "@github.com/o/r"},
      {"a short token-shaped URL user", "https://ghp_Zq4ss0123456789abcdefghij@github.com",
       {"ghp_Zq4ss0123456789abcdefghij"}, "@github.com"},
      {"a proxy user with an apostrophe", "http://o'brien:Zq4ssProxy@proxy:8080", {"Zq4ssProxy"}, "@proxy:8080"},
      {"ODBC Pwd", "Driver={ODBC Driver 17};Server=db;Uid=sa;Pwd=Zq4ssPw;", {"Zq4ssPw"}, "Uid=sa;Pwd="},
      {"Oracle user/password@host", "sqlplus scott/Zq4ssTiger@db:1521/ORCL", {"Zq4ssTiger"}, "@db:1521/ORCL"},
      {"Oracle JDBC", "jdbc:oracle:thin:scott/Zq4ssTiger@db:1521:ORCL", {"Zq4ssTiger"}, "@db:1521:ORCL"},
      {"a Go MySQL DSN", "root:Zq4ssPw@tcp(db:3306)/app", {"Zq4ssPw"}, "root:"},
      {"a scheme-less proxy in double quotes", "HTTPS=\"jdoe:Zq4ss\\\\y@proxy:3128\"", {"Zq4ss"}, "@proxy:3128\""},
      {"a scheme-less proxy in single quotes", "'jdoe:Zq4ss''y@proxy'", {"Zq4ss"}, "@proxy'"},
      {"JSON: a complete object inside one left open",
       R"({"note": "cut", "auths": {"r": {"identitytoken": "Zq4ssIdTok"}})", {"Zq4ssIdTok"}, "\"auths\""},
      {"JSON: a registry's identity token",
       R"({"auths":{"registry.example.com":{"identitytoken":"Zq4ssIdTok"}}})", {"Zq4ssIdTok"},
       "registry.example.com"},
      {"JSON: NuGet feed credentials",
       R"({"endpointCredentials":[{"endpoint":"https://pkgs.example/f/index.json",)"
       R"("username":"u","password":"Zq4ssPat"}]})",
       {"Zq4ssPat"}, "https://pkgs.example/f/index.json"},
      {"JSON: a service account's key",
       R"({"type":"service_account","private_key_id":"ab12Zq4ss",)"
       R"("private_key":"-----BEGIN PRIVATE KEY-----\nMIIZq4ssEv\n-----END PRIVATE KEY-----\n",)"
       R"("client_email":"x@y.iam.gserviceaccount.com"})",
       {"ab12Zq4ss", "MIIZq4ssEv"}, "x@y.iam.gserviceaccount.com"},
      {"JSON: Spring's settings", R"({"spring":{"datasource":{"url":"jdbc:mysql://db/app","password":"Zq4ssSpring"}}})",
       {"Zq4ssSpring"}, "jdbc:mysql://db/app"},
      {"base64 user:password, not ASCII", "auth dXNlcjpacTRzc8O8YmVy", {"dXNlcjpacTRzc8O8YmVy"}, "auth "},
      {"base64 user:password in a code page", "dXNlcjpacTRzc+l06Q==", {"dXNlcjpacTRzc+l06Q=="}, ""},
      {"base64 user:password with echo's line break", "dXNlcjpacTRzc05sCg==", {"dXNlcjpacTRzc05sCg=="}, ""},
      {"base64 :password, no user", "X=OlpxNHNzUEFUMDEyMw==", {"OlpxNHNzUEFUMDEyMw=="}, "X="},
      {"ghp_", "token ghp_Zq4ss0123456789abcdefghij ok", {"Zq4ss"}, " ok"},
      {"gho_", "gho_Zq4ss0123456789abcdefghij", {"Zq4ss"}, ""},
      {"github_pat_", "github_pat_11AZq4ss0123456789_abcdefghijkl", {"Zq4ss"}, ""},
      {"glpat-", "glpat-Zq4ss0123456789abcdef", {"Zq4ss"}, ""},
      {"Slack", "xoxb-123456-Zq4ss7890", {"Zq4ss"}, ""},
      {"AWS access key id", "id AKIAZQ4SS000EXAMPLE0 here", {"AKIAZQ4SS000EXAMPLE0"}, " here"},
      {"Google API key", "AIzaSyZq4ss0123456789abcdefghijklmnopqr", {"Zq4ss"}, ""},
      {"sk- key", "OPENAI sk-proj-Zq4ss0123456789abcdef", {"Zq4ss"}, "OPENAI "},
      {"a JWT", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJacTRzcyJ9.Zq4ssSignature", {"eyJzdWIiOiJacTRzcyJ9", "Zq4ss"}, ""},
      {"a signed URL", "https://b.s3.amazonaws.com/o?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=Zq4ssCred"
                       "&X-Amz-Signature=Zq4ssSig0123",
       {"Zq4ssCred", "Zq4ssSig0123"}, "X-Amz-Algorithm=AWS4-HMAC-SHA256"},
      {"an OAuth code", "https://app.example/cb?code=Zq4ssCode&state=abc", {"Zq4ssCode"}, "&state=abc"},
      {"a key in a query", "https://maps.example/api?key=Zq4ssKey12", {"Zq4ssKey12"}, "/api?key="},
      {"a Slack webhook", "curl https://hooks.slack.com/services/T000/B000/Zq4ssHook", {"T000", "Zq4ssHook"},
       "https://hooks.slack.com/services/"},
      {"a Discord webhook", "https://discord.com/api/webhooks/123/Zq4ssHook", {"Zq4ssHook"}, "/api/webhooks/"},
      {"Authorization: token", "Authorization: token Zq4ssTok", {"Zq4ssTok"}, "Authorization: token "},
      {"Authorization in a curl call", "curl -H \"Authorization: Bearer Zq4ssBear\" https://x", {"Zq4ssBear"},
       "\" https://x"},
      {"Authorization in a flow map", "{Authorization: Bearer Zq4ssBear}, next", {"Zq4ssBear"}, "}, next"},
      {"X-Api-Key", "X-Api-Key: Zq4ssKey", {"Zq4ssKey"}, "X-Api-Key: "},
      {"client-key-data", "    client-key-data: LS0tZq4ss", {"LS0tZq4ss"}, "client-key-data: "},
      {"a setx note", "# setx GITHUB_TOKEN Zq4ssSetx /M", {"Zq4ssSetx"}, " /M"},
      {"a SetEnvironmentVariable note",
       "[Environment]::SetEnvironmentVariable(\"DOCKER_PASSWORD\", \"Zq4ssEnv\", \"User\")", {"Zq4ssEnv"},
       "\"User\")"},
      {"a docker login note", "docker login -u me -p Zq4ssLogin registry.example", {"Zq4ssLogin"},
       " registry.example"},
      {"--password and a blank", "tool --password 'Zq4ss pw' --verbose", {"Zq4ss pw"}, " --verbose"},
      {"the doctor's stale proxy, without its name",
       "the machine \"default\" uses the proxy HTTP_PROXY=http://a:b@p of its creation, not the current "
       "jdoe:Zq4ssNow@proxy:3128",
       {"Zq4ssNow"}, "of its creation, not the current jdoe:"},
      {"the doctor's hint quoting a flow map", "line 3: {env: {DB: Server=db;User Id=sa;Password=Zq4ssDb;}}",
       {"Zq4ssDb"}, "User Id=sa;"},
      // The doctor's own words.
      {"a secret's empty value", "line 4: DOCKER_PASSWORD in env comes out empty (a secret: its value is not shown)",
       {}, "(a secret: its value is not shown)"},
      {"a hint's placeholder", "Put the value in single quotes: DOCKER_PASSWORD: '...'", {}, "DOCKER_PASSWORD: '...'"},
      {"a fix's placeholder", "Add \"HTTPS_PROXY=<its value>\" to HostOptions.EngineOptions.Env", {},
       "HTTPS_PROXY=<its value>"},
      // Text that only looks a little like one.
      {"an image's digest", "docker pull me/app@sha256:0123abcd", {}, "me/app@sha256:0123abcd"},
      {"an action's version", "uses: actions/checkout@v4", {}, "actions/checkout@v4"},
      {"a drive's path", "C:\\Users\\me@corp", {}, "C:\\Users\\me@corp"},
      {"a task id", "task-0123456789abcdefghijklmn", {}, "task-0123456789abcdefghijklmn"},
      {"the shell's PWD in a list", "PATH=C:\\bin;PWD=/h;X=1", {}, "PWD=/h"},
      {"a YAML flow map", "{a: 1, b: {c: 2}}", {}, "{a: 1, b: {c: 2}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mechanism);
    const std::string shown = Shown(c.in);
    for (const std::string& h : c.hidden) EXPECT_EQ(shown.find(h), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.kept), std::string::npos) << shown;
    if (c.hidden.empty()) {
      EXPECT_EQ(shown, c.in);
    }
  }
}

// A configuration file that parses: a credential under an ordinary name is
// masked in the "read config:" entry, in the "Configuration:" entry and in
// what a program prints of it, wherever it stands; the shell still gets it.
TEST(CredentialsTest, FoundInAFileWhereverTheyStand) {
  struct Case {
    const char* mechanism;
    std::string file;
    std::vector<std::string> hidden;
    std::string kept;  // still in the "read config:" entry
    const char* env;  // what the shell gets
    std::string value;
    std::vector<std::string> said;  // a program's output of the secret, masked too
  } const cases[] = {
      {"a key block under an ordinary name",
       "common:\n  env:\n    SSH_SETUP: |\n      -----BEGIN PRIVATE KEY-----\n      MIIZq4ssFile\n"
       "      -----END PRIVATE KEY-----\n",
       {"MIIZq4ssFile"}, "-----END PRIVATE KEY-----", "SSH_SETUP",
       "-----BEGIN PRIVATE KEY-----\nMIIZq4ssFile\n-----END PRIVATE KEY-----\n", {}},
      {"JSON in a double-quoted value",
       "common:\n  env:\n    DOCKER_AUTH_CONFIG: "
       "\"{\\\"auths\\\":{\\\"r\\\":{\\\"identitytoken\\\":\\\"Zq4ssIdTok\\\"}}}\"\n",
       {"Zq4ssIdTok"}, "auths", "DOCKER_AUTH_CONFIG", R"({"auths":{"r":{"identitytoken":"Zq4ssIdTok"}}})", {}},
      {"JSON in a single-quoted value",
       "common:\n  env:\n    DOCKER_AUTH_CONFIG: '{\"auths\": {\"r\": {\"auth\": \"bWU6WnE0c3NBdXRo\"}}}'\n",
       {"bWU6WnE0c3NBdXRo", "Zq4ssAuth"}, "auths", "DOCKER_AUTH_CONFIG",
       R"({"auths": {"r": {"auth": "bWU6WnE0c3NBdXRo"}}})", {}},
      {"a token URL in args", "common:\n  args: ['--url=https://0123456789abcdefZq4ss:x-oauth-basic@github.com/o/r']\n",
       {"0123456789abcdefZq4ss"}, "@github.com/o/r", nullptr, "", {}},
      {"a connection string", "common:\n  env:\n    DB: Server=db;Uid=sa;Pwd=Zq4ssPw;\n", {"Zq4ssPw"}, "Uid=sa",
       "DB", "Server=db;Uid=sa;Pwd=Zq4ssPw;", {}},
      {"a connection string in the comment after a block's header",
       "common:\n  env:\n    DB: | # was Server=db;Uid=sa;Pwd=Zq4ssOld;\n      Server=db;Uid=sa;Pwd=Zq4ssNew;\n",
       {"Zq4ssOld", "Zq4ssNew"}, "# was Server=db;Uid=sa;Pwd=", "DB", "Server=db;Uid=sa;Pwd=Zq4ssNew;\n",
       {"login failed for Zq4ssOld"}},
      {"a note in a comment", "# docker login -u me -p Zq4ssLogin\ncommon: {}\n", {"Zq4ssLogin"}, "-u me -p ",
       nullptr, "", {}},
      {"a list item", "common:\n  args:\n  - ghp_Zq4ss0123456789abcdefghij\n", {"Zq4ss"}, "  - ", nullptr, "",
       {}},
      {"a colon forgotten in a flow map", "common: {env: {HOME: /h, DOCKER_PASSWORD Zq4ssWord}}\n", {"Zq4ssWord"},
       "DOCKER_PASSWORD", nullptr, "",
       {"line 1: DOCKER_PASSWORD Zq4ssWord in env comes out empty (a secret: its value is not shown)"}},
      {"a password docker-machine prints as Go escapes it",
       "common:\n  env:\n    DOCKER_PASSWORD: 'Zq4ss!pw$x'\n", {"Zq4ss!pw$x", "Zq4ss%21pw$x"}, "DOCKER_PASSWORD",
       "DOCKER_PASSWORD", "Zq4ss!pw$x", {"--engine-env HTTP_PROXY=http://me:Zq4ss%21pw$x@p", "pw Zq4ss%21pw$x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mechanism);
    testutil::AppRecord record;
    Config cfg;
    cfg.App = static_cast<SettingsRecord*>(&record);
    const ConfigReading reading = ReadConfigBytes(c.file);
    ASSERT_FALSE(ApplyConfig(reading, cfg));
    const FileSecrets found = FindSecrets(reading);
    auto [entry, err] = RenderConfigForLog(cfg);
    ASSERT_FALSE(err);
    std::vector<std::string> shown{Shown(found.masked, found.texts), Shown(entry, found.texts)};
    for (const std::string& s : c.said) shown.push_back(Shown(s, found.texts));
    for (const std::string& s : shown) {
      for (const std::string& h : c.hidden) EXPECT_EQ(s.find(h), std::string::npos) << s;
    }
    EXPECT_NE(found.masked.find(c.kept), std::string::npos) << found.masked;
    if (c.env != nullptr) {
      const std::string* got = nullptr;
      for (const auto& [name, value] : cfg.Common.Env) {
        if (name == c.env) got = &value;
      }
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(*got, c.value);
    }
  }
}

}  // namespace
}  // namespace nomadkit
