// Root folders that nobody would make on purpose: huge, deeply nested or
// self-referencing configuration files, bytes that are no text, metadata of
// the wrong shape, files where folders belong, a log that cannot be written,
// and settings full of characters that shells treat specially. Whatever the
// root folder holds, the launcher ends with a clear box or log entry and the
// right status; it neither hangs nor crashes, and what it survives leaves the
// shell running as usual.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"

namespace e2e {
namespace {

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A configuration that is valid YAML line by line and just keeps going: one
// env entry per line until the text holds at least `bytes` bytes.
std::string HugeConfig(size_t bytes) {
  std::string out = "common:\n  env:\n";
  out.reserve(bytes + 64);
  for (size_t i = 0; out.size() < bytes; ++i) {
    out += "    E2E_PAD_" + std::to_string(i) + ": padding padding padding padding padding\n";
  }
  return out;
}

// Nine levels of anchors, each a list of ten aliases of the one before: the
// last stands for 10^9 texts when written out in full.
std::string Laughs(const std::string& last_key) {
  std::string out = "lol0: &l0 [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  for (int i = 1; i <= 9; ++i) {
    std::string alias = "*l" + std::to_string(i - 1);
    out += "lol" + std::to_string(i) + ": &l" + std::to_string(i) + " [" + alias;
    for (int j = 1; j < 10; ++j) out += ", " + alias;
    out += "]\n";
  }
  return out + last_key + ": *l9\n";
}

// Each anchor a list holding the one before: levels lists deep in the end.
std::string AliasChain(int levels) {
  std::string out = "a0: &a0 [x]\n";
  for (int i = 1; i <= levels; ++i) {
    const std::string n = std::to_string(i);
    out += "a" + n;
    out += ": &a" + n;
    out += " [*a" + std::to_string(i - 1);
    out += "]\n";
  }
  return out;
}

// One mapping of 1000 keys merged 1100 times into another: a small file that
// asks for more than a million merged entries.
std::string MergeBomb() {
  std::string out = "base: &b\n";
  for (int i = 0; i < 1000; ++i) out += "  k" + std::to_string(i) + ": v\n";
  out += "bomb:\n  <<: [*b";
  for (int i = 1; i < 1100; ++i) out += ", *b";
  return out + "]\n";
}

// The text as a YAML single-quoted scalar.
std::string SingleQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// A text with NUL bytes, given as a literal.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// Printable ASCII and line feeds only: a text the log holds unchanged.
bool PlainText(const std::string& text) {
  for (char c : text) {
    if (c != '\n' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

// Clears the read-only attribute again, so that the case folder can go.
class ReadOnly {
 public:
  explicit ReadOnly(std::string path) : path_(std::move(path)) {
    ok_ = SetFileAttributesW(Wide(path_).c_str(), FILE_ATTRIBUTE_READONLY) != 0;
  }
  ~ReadOnly() { SetFileAttributesW(Wide(path_).c_str(), FILE_ATTRIBUTE_NORMAL); }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false;
};

// ---------------------------------------------------------------------------
// Files that end start-up: the fatal entry carries the start-up error, one box
// shows the fixed message, the status is 1, and none of the launcher's own
// work (folders, scripts, shell, exit action) happens.

struct StartUpCase {
  const char* name;
  std::function<void(Root&)> prepare;
  std::string error;  // the start-up error attached to the fatal entry
  bool config_read;   // the user's file was read, so the banner and "read config:" are logged
};

class StartUpFailureTest : public ::testing::TestWithParam<StartUpCase> {};

TEST_P(StartUpFailureTest, EndsWithTheErrorBoxAndStatusOne) {
  const StartUpCase& c = GetParam();
  Root root;
  root.AddApp();
  root.AddPostInstall(0);
  c.prepare(root);
  const std::string yml_before = ReadFile(root.At("quayshell.yml"));

  Outcome out = RunLauncher(root);

  EXPECT_EQ(out.status, 1u) << out.Describe();
  ASSERT_FALSE(out.log.empty()) << out.Describe();
  const LogEntry& last = out.log.back();
  EXPECT_EQ(last.level, "FTL");
  EXPECT_EQ(last.message, kInitFailed);
  EXPECT_EQ(last.error, c.error);
  ASSERT_EQ(out.boxes.size(), 1u) << out.Describe();
  EXPECT_EQ(out.boxes[0].title, kBoxTitle);
  EXPECT_EQ(out.boxes[0].text, BoxText(kInitFailed));
  EXPECT_TRUE(out.reports.empty()) << "a program ran:\n" << out.Describe();
  EXPECT_FALSE(Exists(root.At("data"))) << "the launcher's main sequence ran";
  EXPECT_TRUE(out.Messages("ERR").empty()) << out.Describe();

  if (c.config_read) {
    // Everything up to the configuration is logged, the file as read last.
    EXPECT_NE(out.Find("INF", "Root path: " + root.path()), nullptr) << out.Describe();
    ASSERT_GE(out.log.size(), 2u);
    const LogEntry& read = out.log[out.log.size() - 2];
    EXPECT_EQ(read.message.substr(0, 13), "read config:\n") << out.Describe();
    if (PlainText(yml_before)) {
      // A file that does not parse shows its shape: a line for each of its
      // lines, however large (compared without printing it).
      const std::string_view shown = std::string_view(read.message).substr(13);
      EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), std::count(yml_before.begin(), yml_before.end(), '\n'))
          << "the entry holds " << shown.size() << " bytes, the file " << yml_before.size();
    }
    EXPECT_EQ(out.Find("INF", "Decoding app configuration..."), nullptr) << out.Describe();
    // The sample is written before the user's file is read; the user's file
    // is left as it was.
    EXPECT_NE(ReadFile(root.At("quayshell.sample.yml")).find("on_exit_remove: false"),
              std::string::npos);
    EXPECT_TRUE(ReadFile(root.At("quayshell.yml")) == yml_before) << "quayshell.yml changed";
  } else {
    // The metadata failed: the fatal entry is all the log holds.
    EXPECT_EQ(out.log.size(), 1u) << out.Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Config, StartUpFailureTest,
    ::testing::Values(
        StartUpCase{"FiftyMegabytes",
                    [](Root& r) { r.Config(HugeConfig(50u << 20)); },
                    "yaml: input too large: more than 8388608 bytes", true},
        StartUpCase{"MergedAliases", [](Root& r) { r.Config(MergeBomb()); },
                    "yaml: line 1003: document contains excessive merging", true},
        StartUpCase{"AliasesDeeperThanTheLimit",
                    [](Root& r) { r.Config(AliasChain(300)); },
                    "yaml: line 255: exceeded max depth of 256", true},
        StartUpCase{"HundredThousandBrackets",
                    [](Root& r) { r.Config(std::string("app: ") + Repeat("[", 100000) + "\n"); },
                    "yaml: line 1: exceeded max depth of 256", true},
        StartUpCase{"HundredThousandBraces",
                    [](Root& r) { r.Config(Repeat("{a: ", 100000) + "\n"); },
                    "yaml: line 1: exceeded max depth of 256", true},
        StartUpCase{"HundredThousandBlockLevels",
                    [](Root& r) { r.Config(std::string("app:\n") + Repeat("- ", 100000) + "x\n"); },
                    "yaml: line 2: exceeded max depth of 256", true},
        StartUpCase{"InvalidTrailingByte",
                    [](Root& r) { r.Config("app:\n  machine:\n    name: a\xC3\x28\n"); },
                    "yaml: line 3: invalid trailing UTF-8 octet", true},
        StartUpCase{"InvalidLeadingByte",
                    [](Root& r) { r.Config("app:\n  machine:\n    name: \xFF\xFE\xFD\n"); },
                    "yaml: line 3: invalid leading UTF-8 octet", true},
        StartUpCase{"OverlongSlash",
                    [](Root& r) { r.Config("common:\n  app_path: C:\xC0\xAF" "x\n"); },
                    "yaml: line 2: invalid length of a UTF-8 sequence", true},
        StartUpCase{"EncodedSurrogate",
                    [](Root& r) { r.Config("common:\n  args: [\xED\xA0\x80]\n"); },
                    "yaml: line 2: invalid Unicode character", true},
        StartUpCase{"CutOffSequenceAtTheEnd",
                    [](Root& r) { r.Config("app:\n  machine:\n    name: \xE2\x82"); },
                    "yaml: line 3: incomplete UTF-8 octet sequence", true},
        StartUpCase{"LoneSurrogateInUtf16",
                    [](Root& r) {
                      r.Config(Bytes("\xFF\xFE" "a\0:\0 \0\x00\xD8\n\0"));
                    },
                    "yaml: expected low surrogate area", true},
        StartUpCase{"NulInAValue",
                    [](Root& r) {
                      r.Config(Bytes("app:\n  machine:\n    name: a\0b\n"));
                    },
                    "yaml: line 3: control characters are not allowed (#x0)", true},
        StartUpCase{"NulAtTheStart",
                    [](Root& r) { r.Config(Bytes("\0\0\0\0common: {}\n")); },
                    "yaml: line 1: control characters are not allowed (#x0)", true}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Metadata, StartUpFailureTest,
    ::testing::Values(
        StartUpCase{"ArrayOfTheObject",
                    [](Root& r) { r.Info(std::string("[") + kInfo + "]"); },
                    "nomadinfo.json: expected an object, got array", false},
        StartUpCase{"TenMegabytesOfWhitespace",
                    [](Root& r) { r.Info(Repeat(" \t\r\n      ", 1u << 20)); },
                    "nomadinfo.json: parse error at line 1048577, column 7: syntax error while "
                    "parsing value - unexpected end of input; expected '[', '{', or a literal",
                    false},
        StartUpCase{"WhitespaceAroundTheObject",
                    [](Root& r) { r.Info(Repeat(" ", 10u << 20) + kInfo + "x"); },
                    "nomadinfo.json: parse error at line 12, column 1: syntax error while parsing "
                    "value - invalid literal; last read: '\"" + std::string(kFrameVersion) +
                        "\"<U+000D><U+000A>}<U+000D><U+000A>x'; expected end of input",
                    false},
        StartUpCase{"ArraysHundredThousandDeep",
                    [](Root& r) { r.Info(Repeat("[", 100000) + Repeat("]", 100000)); },
                    "nomadinfo.json: nesting deeper than 256 levels", false},
        StartUpCase{"ObjectsHundredThousandDeep",
                    [](Root& r) {
                      r.Info(Repeat("{\"version\":", 100000) + "\"1\"" + Repeat("}", 100000));
                    },
                    "nomadinfo.json: nesting deeper than 256 levels", false},
        StartUpCase{"UnclosedHundredThousandDeep",
                    [](Root& r) { r.Info(Repeat("[", 100000)); },
                    "nomadinfo.json: nesting deeper than 256 levels", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Faults the launcher survives: error entries, no box, and the shell runs as
// usual with status 0.

struct SurvivableCase {
  const char* name;
  std::function<void(Root&)> prepare;
  // The error entries, in any order ("@ROOT@" stands for the root folder),
  // each with the beginning of its attached error.
  std::vector<std::pair<std::string, std::string>> errors;
  Vars e2e_vars;  // what the shell receives of the E2E_ variables
  // The "Configuration:" entry's text after its first line; nullopt: not checked.
  std::optional<std::string> configuration = std::nullopt;
};

class SurvivableTest : public ::testing::TestWithParam<SurvivableCase> {};

TEST_P(SurvivableTest, LogsTheErrorAndRunsTheShell) {
  const SurvivableCase& c = GetParam();
  Root root;
  root.AddApp();
  c.prepare(root);
  auto expand = [&](std::string text) {
    for (size_t p; (p = text.find("@ROOT@")) != std::string::npos;) text.replace(p, 6, root.path());
    return text;
  };

  Outcome out = RunLauncher(root);

  EXPECT_EQ(out.status, 0u) << out.Describe();
  // Compared in sorted order: the env section is applied in no fixed order.
  std::vector<std::pair<std::string, std::string>> errors, expected;
  for (const LogEntry& e : out.log) {
    if (e.level != "INF") errors.emplace_back(e.level + " " + e.message, e.error);
  }
  for (const auto& [message, error] : c.errors) {
    expected.emplace_back("ERR " + expand(message), expand(error));
  }
  std::sort(errors.begin(), errors.end());
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(errors.size(), expected.size()) << out.Describe();
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].first, expected[i].first);
    const std::string& head = expected[i].second;
    EXPECT_EQ(errors[i].second.substr(0, head.size()), head) << errors[i].second;
    EXPECT_GT(errors[i].second.size(), head.size()) << "no reason given: " << errors[i].second;
  }
  if (c.configuration) {
    const LogEntry* entry = nullptr;
    for (const LogEntry& e : out.log) {
      if (e.message.rfind("Configuration:\n", 0) == 0) entry = &e;
    }
    ASSERT_NE(entry, nullptr) << out.Describe();
    EXPECT_EQ(entry->message.substr(15), *c.configuration);
  }
  EXPECT_TRUE(out.boxes.empty()) << out.Describe();
  EXPECT_EQ(out.Programs(), (std::vector<std::string>{"bash", "docker-machine"})) << out.Describe();
  ASSERT_FALSE(out.log.empty());
  EXPECT_EQ(out.log.back().message, "Exiting...") << out.Describe();
  auto shells = out.Of("bash");
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_EQ(shells[0]->Env("E2E_"), c.e2e_vars);
  EXPECT_EQ(shells[0]->Get("env:MACHINE_NAME"), "default");
}

const char kStop[] = "app:\n  machine:\n    on_exit_stop: true\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SurvivableTest,
    ::testing::Values(
        SurvivableCase{"DataIsAFile",
                       [](Root& r) {
                         r.Config(kStop);
                         WriteFile(r.At("data"), "a file where the data folder belongs");
                       },
                       {{"Cannot create folder @ROOT@\\data", "mkdir @ROOT@\\data: "},
                        {"Cannot create folder @ROOT@\\data\\shared", "mkdir @ROOT@\\data"},
                        {"Cannot create folder @ROOT@\\data\\storage", "mkdir @ROOT@\\data"}},
                       {}},
        SurvivableCase{"EnvNamesWithEquals",
                       [](Root& r) {
                         r.Config(std::string(kStop) +
                                  "common:\n  env:\n    'E2E_A=B': x\n    '=E2E_C': y\n"
                                  "    E2E_OK: ok\n");
                       },
                       {{"Cannot set =E2E_C env var", "setenv =E2E_C: "},
                        {"Cannot set E2E_A=B env var", "setenv E2E_A=B: "}},
                       {{"E2E_OK", "ok"}}},
        SurvivableCase{"EscapedNulInEnv",
                       [](Root& r) {
                         r.Config(std::string(kStop) +
                                  "common:\n  env:\n    E2E_V: \"a\\0b\"\n    \"E2E_\\0N\": x\n"
                                  "    E2E_OK: ok\n");
                       },
                       {{Bytes("Cannot set E2E_\0N env var"), "setenv E2E_"},
                        {"Cannot set E2E_V env var", "setenv E2E_V: "}},
                       {{"E2E_OK", "ok"}}},
        // Aliases are shared, not copied: reading costs nothing, and writing
        // the app section out for the "Configuration:" entry is cut short.
        SurvivableCase{"LaughsInTheAppSection",
                       [](Root& r) {
                         std::string laughs = Laughs("lol");
                         std::string yml = "app:\n  machine:\n    on_exit_stop: true\n";
                         for (size_t p = 0, q; p < laughs.size(); p = q + 1) {
                           q = laughs.find('\n', p);
                           yml += "  " + laughs.substr(p, q - p + 1);
                         }
                         r.Config(yml);
                       },
                       {}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A log file that cannot be opened: the failure comes before the logger
// exists, so a box shows the system's error, nothing is logged or run, and
// whatever the log held before is kept.

enum class LogBlock {
  kLogIsAFile,     // a file where the log folder belongs
  kFileIsAFolder,  // a folder where the log file belongs
  kReadOnly,       // the log file has FILE_ATTRIBUTE_READONLY
  kLocked,         // another program holds the log file open without sharing writes
};

struct LogCase {
  const char* name;
  LogBlock block;
};

class LogFileTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogFileTest, IsBoxedAndKeptAsItWas) {
  const LogCase& c = GetParam();
  Root root;
  root.AddApp();
  root.Config(kStop);
  const std::string log = root.At("log\\quayshell.log");
  const std::string earlier =
      c.block == LogBlock::kLogIsAFile
          ? "a file where the log folder belongs"
          : "Tue, 14 May 2019 09:41:07 CEST INF launcher/main.cpp:31 > Exiting...\n";
  const std::string kept = c.block == LogBlock::kLogIsAFile    ? root.At("log")
                           : c.block == LogBlock::kFileIsAFolder ? Join(log, "old.log")
                                                                 : log;
  WriteFile(kept, earlier);

  std::optional<ReadOnly> read_only;
  HANDLE lock = INVALID_HANDLE_VALUE;
  if (c.block == LogBlock::kReadOnly) {
    read_only.emplace(log);
    ASSERT_TRUE(read_only->ok());
    // Wine run as root writes read-only files all the same: nothing to refuse then.
    HANDLE probe = CreateFileW(Wide(log).c_str(), FILE_APPEND_DATA,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      CloseHandle(probe);
      GTEST_SKIP() << "this system lets the test's user write read-only files";
    }
  } else if (c.block == LogBlock::kLocked) {
    lock = CreateFileW(Wide(log).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  }

  Outcome out = RunLauncher(root);
  if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);

  EXPECT_EQ(out.status, 1u) << out.Describe();
  EXPECT_EQ(ReadFile(kept), earlier) << "the log was written";
  EXPECT_EQ(IsFolder(log), c.block == LogBlock::kFileIsAFolder);
  EXPECT_TRUE(out.reports.empty()) << out.Describe();
  EXPECT_FALSE(Exists(root.At("data")));
  ASSERT_EQ(out.boxes.size(), 1u) << out.Describe();
  EXPECT_EQ(out.boxes[0].title, kBoxTitle);
  const std::string head = BoxText("open " + log + ": ");
  EXPECT_EQ(out.boxes[0].text.substr(0, head.size()), head) << out.boxes[0].text;
  EXPECT_GT(out.boxes[0].text.size(), head.size()) << "no system message";
  if (c.block == LogBlock::kLogIsAFile) {
    // The folder's failure is reported before the logger exists: a JSON line
    // on standard error.
    EXPECT_NE(out.console.find("\"level\":\"error\""), std::string::npos) << out.console;
    EXPECT_NE(out.console.find("Cannot create folder "), std::string::npos) << out.console;
  } else {
    EXPECT_EQ(out.console, "") << "something was logged";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Log, LogFileTest,
    ::testing::Values(LogCase{"LogIsAFile", LogBlock::kLogIsAFile},
                      LogCase{"FileIsAFolder", LogBlock::kFileIsAFolder},
                      LogCase{"ReadOnly", LogBlock::kReadOnly},
                      LogCase{"LockedByAnotherProgram", LogBlock::kLocked}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Machine names that a command line or cmd could split or expand: the shell
// sees the name exactly, and docker-machine receives it as one argument.

struct MachineNameCase {
  const char* name;
  std::string machine;
};

class MachineNameTest : public ::testing::TestWithParam<MachineNameCase> {};

TEST_P(MachineNameTest, ReachesShellAndDockerMachineExactly) {
  const MachineNameCase& c = GetParam();
  for (const char* flag : {"on_exit_stop", "on_exit_remove"}) {
    SCOPED_TRACE(flag);
    Root root;
    root.AddApp();
    root.AddDecoy();
    root.Config("app:\n  machine:\n    name: " + SingleQuoted(c.machine) + "\n    " + flag +
                ": true\n");

    Outcome out = RunLauncher(root, {.env = {{"E2E_SECRET", "expanded"}}});

    EXPECT_EQ(out.status, 0u) << out.Describe();
    EXPECT_TRUE(out.Of("decoy").empty()) << "a command line was split:\n" << out.Describe();
    EXPECT_TRUE(out.Messages("ERR").empty()) << out.Describe();
    EXPECT_TRUE(out.boxes.empty()) << out.Describe();
    ASSERT_EQ(out.Programs(), (std::vector<std::string>{"bash", "docker-machine"}))
        << out.Describe();
    EXPECT_EQ(out.Of("bash")[0]->Get("env:MACHINE_NAME"), c.machine);
    std::vector<std::string> args = {"stop", c.machine};
    if (std::string(flag) == "on_exit_remove") args = {"rm", "-f", c.machine};
    EXPECT_EQ(out.Of("docker-machine")[0]->All("arg"), args);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, MachineNameTest,
    ::testing::Values(
        MachineNameCase{"QuotesAndAmpersand", "my \"box\" & decoy & echo x"},
        MachineNameCase{"Percent", "100% %E2E_SECRET% %%E2E_SECRET%% %"},
        MachineNameCase{"CmdSpecials", "a|b<c>d ^e (f) !E2E_SECRET! 'g'"},
        MachineNameCase{"BackslashesBeforeQuotes", "x\\\" & \"y\\\\"},
        MachineNameCase{"TrailingBackslash", "box \\"},
        MachineNameCase{"OnlyAQuote", "\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
