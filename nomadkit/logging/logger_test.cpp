#include "nomadkit/logging/logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "nomadkit/console/child_output.h"
#include "nomadkit/console/code_pages.h"
#include "nomadkit/logging/builtin_hooks.h"
#include "nomadkit/logging/line_writer.h"
#include "nomadkit/logging/rotating_file_writer.h"
#include "nomadkit/testing/temp_dir.h"
#include "nomadkit/logging/timefmt.h"
#include "nomadkit/sys/env.h"

namespace nomadkit::logging {
namespace {

using testutil::TempDir;

// What happened, in order, across hooks, writer and the exit action.
std::vector<std::string>* g_journal = nullptr;

void Note(std::string what) {
  if (g_journal != nullptr) g_journal->push_back(std::move(what));
}

class JournalWriter : public LevelWriter {
 public:
  Error fail;
  Error WriteLevel(LogLevel level, std::string_view entry) override {
    Note("write " + std::string(LevelName(level)) + " " + std::string(entry));
    return fail;
  }
};

class JournalHook : public EventHook {
 public:
  explicit JournalHook(std::string name) : name_(std::move(name)) {}
  void Run(LogEvent& e, LogLevel level, std::string_view msg) override {
    Note("hook " + name_ + " " + std::string(LevelName(level)) + " " + std::string(msg));
    e.addField(name_, "ran");
  }

 private:
  std::string name_;
};

void RecordExit(int status) { Note("exit " + std::to_string(status)); }

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_journal = &journal_;
    SetExitFuncForTesting(RecordExit);
  }
  void TearDown() override {
    SetExitFuncForTesting(nullptr);
    SetGlobalLevel(LogLevel::kDebug);
    g_journal = nullptr;
  }
  std::vector<std::string> journal_;
  std::shared_ptr<JournalWriter> writer_ = std::make_shared<JournalWriter>();
};

TEST(Levels, NamesAndParsing) {
  const std::pair<LogLevel, std::string_view> table[] = {
      {LogLevel::kDebug, "debug"}, {LogLevel::kInfo, "info"},   {LogLevel::kWarn, "warn"},
      {LogLevel::kError, "error"}, {LogLevel::kFatal, "fatal"}, {LogLevel::kPanic, "panic"},
  };
  for (const auto& [level, name] : table) {
    EXPECT_EQ(LevelName(level), name);
    LogLevel parsed = LogLevel::kPanic;
    EXPECT_TRUE(ParseLevel(name, &parsed)) << name;
    EXPECT_EQ(parsed, level);
  }
  EXPECT_EQ(static_cast<int>(LogLevel::kFatal), 4);
  EXPECT_EQ(LevelName(static_cast<LogLevel>(6)), "");
  for (const char* bad : {"", "Info", "INFO", "trace", "x", "info "}) {
    LogLevel parsed;
    EXPECT_FALSE(ParseLevel(bad, &parsed)) << bad;
  }
}

TEST_F(LoggerTest, HooksRunInOrderBeforeTheMessageAndTheWrite) {
  EventLogger logger(writer_, LogLevel::kDebug,
                     {std::make_shared<JournalHook>("h1"), std::make_shared<JournalHook>("h2")});
  logger.begin(LogLevel::kError).attachError(Error("boom")).send("failed");
  EXPECT_EQ(journal_, (std::vector<std::string>{
                          "hook h1 error failed",
                          "hook h2 error failed",
                          "write error {\"level\":\"error\",\"error\":\"boom\",\"h1\":\"ran\","
                          "\"h2\":\"ran\",\"message\":\"failed\"}\n",
                      }));
}

TEST_F(LoggerTest, SecretsAreMaskedInMessageErrorAndFieldsHooksIncluded) {
  EventLogger logger(writer_, LogLevel::kDebug, {std::make_shared<JournalHook>("h1")});
  logger.addSecret("Zq4ss");
  logger.addSecret("pw");
  logger.begin(LogLevel::kError)
      .attachError(Error("exit status 1: login Zq4ss failed"))
      .addField("output", "pw")
      .addField("time", "Zq4ss")  // the logger's own fields are its own texts
      .send("http://u:Zq4ss@h");
  // A hook that adds a field after the secret is known sees it masked too.
  logger.reset(writer_, LogLevel::kDebug, {});
  logger.begin(LogLevel::kInfo).addField("more", "[Zq4ss]").send("pw");
  EXPECT_EQ(journal_, (std::vector<std::string>{
                          "hook h1 error http://u:xxxxx@h",
                          "write error {\"level\":\"error\",\"error\":\"exit status 1: login "
                          "xxxxx failed\",\"output\":\"xxxxx\",\"time\":\"Zq4ss\",\"h1\":\"ran\","
                          "\"message\":\"http://u:xxxxx@h\"}\n",
                          "write info {\"level\":\"info\",\"more\":\"[xxxxx]\",\"message\":\"xxxxx\"}\n",
                      }));
}

// A program that writes a secret in the ANSI or the OEM code page, where its
// output is read in another one, shows other characters: those are masked
// too. (On POSIX systems every program writes UTF-8.)
TEST_F(LoggerTest, SecretsAreMaskedAsOutputInAnotherCodePageReads) {
  EventLogger logger(writer_, LogLevel::kDebug, {});
  const std::string secret = "Zq4ss\xC3\xBC" "ber";  // Zq4ssüber
  logger.addSecret(secret);
  for (unsigned cp : {console::AnsiCodePage(), console::OemCodePage()}) {
    const std::string shown = console::ChildOutputText(console::ToCodePage(secret, cp));
    logger.begin(LogLevel::kInfo).send("echo " + shown);
    EXPECT_EQ(journal_.back(), "write info {\"level\":\"info\",\"message\":\"echo xxxxx\"}\n") << cp;
  }
}

// Every "pin" and what follows it, as a rule finds a secret by what it is.
std::vector<std::pair<std::size_t, std::size_t>> PinRule(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t at = text.find("pin "); at != std::string_view::npos; at = text.find("pin ", at + 1)) {
    out.emplace_back(at + 4, std::min(text.size(), at + 8));
  }
  return out;
}

// A message that has been through the rules is masked for the secrets
// added alone; its fields get the rules as every field does.
TEST_F(LoggerTest, AMessageTheRulesMaskedAlreadyIsMaskedForTheSecretsAlone) {
  EventLogger logger(writer_, LogLevel::kDebug, {});
  logger.addSecret("Zq4ss");
  logger.setMaskRules(&PinRule);
  logger.begin(LogLevel::kInfo).addField("f", "pin 1234").sendRulesApplied("pin 5678 Zq4ss");
  logger.begin(LogLevel::kInfo).send("pin 5678 Zq4ss");
  EXPECT_EQ(journal_, (std::vector<std::string>{
                          "write info {\"level\":\"info\",\"f\":\"pin xxxxx\",\"message\":\"pin 5678 xxxxx\"}\n",
                          "write info {\"level\":\"info\",\"message\":\"pin xxxxx xxxxx\"}\n",
                      }));
  // A filtered entry costs nothing.
  logger.reset(writer_, LogLevel::kWarn, {});
  logger.begin(LogLevel::kInfo).sendRulesApplied("pin 5678");
  EXPECT_EQ(journal_.size(), 2u);
}

TEST_F(LoggerTest, EmptyErrorAndEmptyMessageAddNoField) {
  EventLogger logger(writer_, LogLevel::kDebug, {});
  logger.begin(LogLevel::kInfo).attachError(Error()).send("");
  EXPECT_EQ(journal_, (std::vector<std::string>{"write info {\"level\":\"info\"}\n"}));
}

// The minimum level itself passes; the level below it does not.
TEST_F(LoggerTest, MinimumLevelIsIncluded) {
  EventLogger logger(writer_, LogLevel::kWarn, {});
  logger.begin(LogLevel::kInfo).send("i");
  EXPECT_TRUE(journal_.empty());
  logger.begin(LogLevel::kWarn).send("w");
  EXPECT_EQ(journal_.size(), 1u);
}

TEST_F(LoggerTest, FilteredEntriesRunNothing) {
  EventLogger logger(writer_, LogLevel::kInfo, {std::make_shared<JournalHook>("h")});
  logger.begin(LogLevel::kDebug).attachError(Error("e")).sendf("%s", "x");
  EXPECT_TRUE(journal_.empty());

  SetGlobalLevel(LogLevel::kError);
  EXPECT_EQ(GlobalLevel(), LogLevel::kError);
  logger.begin(LogLevel::kWarn).send("w");
  EXPECT_TRUE(journal_.empty());
  logger.begin(LogLevel::kError).send("e");
  EXPECT_EQ(journal_.size(), 2u);  // hook and write
}

TEST_F(LoggerTest, AnEventIsSentOnce) {
  EventLogger logger(writer_, LogLevel::kDebug, {});
  LogEvent e = logger.begin(LogLevel::kInfo);
  e.send("one");
  e.send("two");
  LogEvent moved = std::move(e);
  moved.send("three");
  EXPECT_EQ(journal_.size(), 1u);
}

TEST_F(LoggerTest, FatalEntryRunsHooksThenWritesThenExitsWithOne) {
  EventLogger logger(writer_, LogLevel::kDebug, {std::make_shared<JournalHook>("box")});
  logger.begin(LogLevel::kFatal).attachError(Error("e")).send("Cannot initialize application.");
  ASSERT_EQ(journal_.size(), 3u);
  EXPECT_EQ(journal_[0], "hook box fatal Cannot initialize application.");
  EXPECT_EQ(journal_[1].rfind("write fatal {", 0), 0u);
  EXPECT_EQ(journal_[2], "exit 1");

  journal_.clear();
  logger.begin(LogLevel::kPanic).send("p");  // only fatal entries end the process
  logger.begin(LogLevel::kError).send("e");
  for (const auto& j : journal_) EXPECT_EQ(j.find("exit"), std::string::npos);
}

TEST_F(LoggerTest, AFailedWriteIsReportedOnStandardErrorAndFatalStillExits) {
  writer_->fail = Error("write quayshell.log: disk full");
  EventLogger logger(writer_, LogLevel::kDebug, {});
  ::testing::internal::CaptureStderr();
  logger.begin(LogLevel::kFatal).send("bye");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "logging: could not write event: write quayshell.log: disk full\n");
  ASSERT_EQ(journal_.size(), 2u);
  EXPECT_EQ(journal_[1], "exit 1");
}

TEST(FormatS, FillsPercentSWithText) {
  struct {
    std::string_view format;
    std::initializer_list<std::string_view> args;
    std::string want;
  } cases[] = {
      {"Cannot create folder %s", {"C:\\x"}, "Cannot create folder C:\\x"},
      {"Starting %s %s-%s (nomadkit %s)...",
       {"a", "1", "2", "3"},
       "Starting a 1-2 (nomadkit 3)..."},
      {"100%% done %v", {"!"}, "100% done !"},
      {"no verbs", {}, "no verbs"},
      {"%s and %s", {"one"}, "one and %!s(MISSING)"},
      {"%s", {"a", "b", "c"}, "a%!(EXTRA string=b, string=c)"},
      {"%d", {"7"}, "%!d(string=7)"},
      {"trailing %", {}, "trailing %"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogEvent::FormatS(c.format, c.args), c.want) << c.format;

  std::string s = "str";
  const char* p = "ptr";
  EXPECT_EQ(LogEvent::FormatS("%s %s %s", {s, p, std::string_view("sv")}), "str ptr sv");
}

TEST(Caller, IsTheLoggingStatementAsTheBuildRecordsIt) {
  EventLogger logger(std::make_shared<JournalWriter>(), LogLevel::kDebug, {});
  const int line = __LINE__ + 1;
  LogEvent e = logger.begin(LogLevel::kInfo);
  EXPECT_EQ(e.caller(), "nomadkit/logging/logger_test.cpp:" + std::to_string(line));
}

// Before Configure: the entry's JSON form on standard error, with `time` from
// the timestamp hook and no `caller`.
TEST(DefaultLogger, WritesJsonLinesToStandardError) {
  EventLogger logger;
  const std::string path = R"(C:\Tools\quayshell\log)";
  ::testing::internal::CaptureStderr();
  logger.begin(LogLevel::kError)
      .attachError(Error("mkdir " + path + ": Access is denied."))
      .sendf("Cannot create folder %s", path);
  const std::string out = ::testing::internal::GetCapturedStderr();

  const std::string head =
      R"({"level":"error","error":"mkdir C:\\Tools\\quayshell\\log: Access is denied.","time":")";
  const std::string tail = R"(","message":"Cannot create folder C:\\Tools\\quayshell\\log"})"
                           "\n";
  ASSERT_GT(out.size(), head.size() + tail.size()) << out;
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  ParsedTime t;
  EXPECT_TRUE(ParseRfc3339(out.substr(head.size(), out.size() - head.size() - tail.size()), &t))
      << out;
}

TEST(DefaultLogger, MasksSecretsOnStandardErrorToo) {
  EventLogger logger;
  logger.addSecret("C:\\Users\\Zq4ss");
  ::testing::internal::CaptureStderr();
  logger.begin(LogLevel::kError)
      .attachError(Error("mkdir C:\\Users\\Zq4ss\\log: Access is denied."))
      .send("Cannot create folder C:\\Users\\Zq4ss\\log");
  const std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.find("Zq4ss"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("error":"mkdir xxxxx\\log: Access is denied.")"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("message":"Cannot create folder xxxxx\\log"})"), std::string::npos) << out;
}

// Every line of a log file must be whole: one of the expected entries.
void ExpectWholeLines(const std::string& text, int threads, int per_thread,
                      const std::string& pad) {
  std::set<std::string> seen;
  std::istringstream in(text);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    const auto at = line.find(" INF nomadkit/logging/logger_test.cpp:");
    ASSERT_NE(at, std::string::npos) << line.substr(0, 200);
    const auto msg = line.find(" > thread ", at);
    ASSERT_NE(msg, std::string::npos) << line.substr(0, 200);
    const std::string body = line.substr(msg + 3);
    ASSERT_EQ(body.size() > pad.size() && body.substr(body.size() - pad.size()) == pad, true)
        << line.substr(0, 200);
    EXPECT_TRUE(seen.insert(body.substr(0, body.size() - pad.size())).second)
        << "twice: " << body.substr(0, 40);
  }
  EXPECT_EQ(count, threads * per_thread);
  EXPECT_EQ(static_cast<int>(seen.size()), threads * per_thread);
}

TEST(Concurrency, TwoThreadsLoggingAtOnceWriteWholeLines) {
  TempDir dir;
  auto [file, err] = RotatingFileWriter::open(dir.Join("quayshell.log"), 5);
  ASSERT_FALSE(err) << err.message();
  EventLogger logger(std::make_shared<LineWriter>(file), LogLevel::kDebug,
                     {std::make_shared<CallerHook>(), std::make_shared<TimestampHook>()});
  const std::string pad(3000, 'x');
  constexpr int kPerThread = 400;
  auto work = [&](int t) {
    for (int i = 0; i < kPerThread; ++i) {
      logger.begin(LogLevel::kInfo)
          .sendf("thread %s entry %s %s", std::to_string(t), std::to_string(i), pad);
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  ExpectWholeLines(dir.Read("quayshell.log"), 2, kPerThread, " " + pad);
}

// --- Configure --------------------------------------------------------------

class Counting : public EventHook {
 public:
  int runs = 0;
  void Run(LogEvent&, LogLevel, std::string_view) override { ++runs; }
};

// Configure points the process-wide logger at a file in the test's folder.
// Pointing it away again before the folder goes lets the folder go on
// Windows too, where an open file cannot be deleted: no test leaves its
// folder behind for the next run.
class ConfigureTest : public ::testing::Test {
 protected:
  void TearDown() override {
    GlobalLogger().reset(std::make_shared<JournalWriter>(), LogLevel::kDebug, {});
    SetGlobalLevel(LogLevel::kDebug);
  }
  TempDir dir;
};

TEST_F(ConfigureTest, AppendsTextLinesToTheLogFileAfterTheHooks) {
  const std::string file = dir.Join("log/sub/quayshell.log");  // folders are created
  auto hook = std::make_shared<Counting>();
  auto [logger, err] = Configure("info", file, hook);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(logger, &GlobalLogger());
  EXPECT_EQ(GlobalLevel(), LogLevel::kInfo);

  GlobalLogger().begin(LogLevel::kDebug).send("filtered");
  const int line = __LINE__ + 2;  // the line that calls begin
  GlobalLogger()
      .begin(LogLevel::kError)
      .attachError(Error("a \"b\""))
      .sendf("Root path: %s", "C:\\x");
  SetGlobalLevel(LogLevel::kDebug);
  EXPECT_EQ(hook->runs, 1);

  const std::string text = dir.Read("log/sub/quayshell.log");
  const std::string want = " ERR nomadkit/logging/logger_test.cpp:" + std::to_string(line) +
                           " > Root path: C:\\x error=\"a \\\"b\\\"\"\n";
  ASSERT_GE(text.size(), want.size()) << text;
  EXPECT_EQ(text.substr(text.size() - want.size()), want) << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
  EXPECT_EQ(text.find("filtered"), std::string::npos);
}

TEST_F(ConfigureTest, KeepsEarlierRunsEntries) {
  dir.Write("quayshell.log", "earlier run\n");
  auto [logger, err] = Configure("debug", dir.Join("quayshell.log"), nullptr);
  ASSERT_FALSE(err) << err.message();
  logger->begin(LogLevel::kInfo).send("--------");
  const std::string text = dir.Read("quayshell.log");
  EXPECT_EQ(text.rfind("earlier run\n", 0), 0u) << text;
  EXPECT_NE(text.find(" INF "), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 10), " --------\n");
}

TEST_F(ConfigureTest, UnknownLevelFailsAfterTheLoggerIsReplaced) {
  auto [logger, err] = Configure("x", dir.Join("quayshell.log"), nullptr);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "Unknown Level String: 'x', defaulting to NoLevel");
  EXPECT_EQ(logger, nullptr);
  GlobalLogger().begin(LogLevel::kInfo).send("still logged");
  EXPECT_NE(dir.Read("quayshell.log").find("INF"), std::string::npos);
  EXPECT_NE(dir.Read("quayshell.log").find("> still logged\n"), std::string::npos);
}

TEST_F(ConfigureTest, OpeningErrorsAreReturned) {
  dir.Write("blocker", "a file");
  ASSERT_FALSE(sys::MkdirAll(dir.Join("quayshell.log")));

  auto [l1, e1] = Configure("debug", dir.Join("blocker/quayshell.log"), nullptr);
  EXPECT_TRUE(e1);  // the folder cannot be created
  EXPECT_EQ(l1, nullptr);

  auto [l2, e2] = Configure("debug", dir.Join("quayshell.log"), nullptr);
  ASSERT_TRUE(e2);
  EXPECT_EQ(e2.message(), "File " + dir.Join("quayshell.log") + " is a directory");
  EXPECT_EQ(l2, nullptr);
}

// Stands for the frame's error box: leaves a mark in the log file.
class MarkHook : public EventHook {
 public:
  explicit MarkHook(std::string file) : file_(std::move(file)) {}
  void Run(LogEvent&, LogLevel, std::string_view) override {
    auto [f, err] = sys::File::OpenAppend(file_);
    if (!err) (void)f.Write("box shown\n");
  }

 private:
  std::string file_;
};

void LogFatalInto(const std::string& file) {
  auto [logger, err] = Configure("debug", file, std::make_shared<MarkHook>(file));
  if (err) std::_Exit(3);
  logger->begin(LogLevel::kFatal).attachError(Error("EOF")).send("Cannot go on");
  auto [f, ferr] = sys::File::OpenAppend(file);
  (void)f.Write("after\n");
  std::_Exit(0);
}

// The real end of the process: the hook, then the line, then status 1, and
// nothing after it. Runs in a child process of its own.
TEST(FatalDeathTest, EndsTheProcessWithStatusOneAfterTheLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test from its start again: it finds the parent's
  // folder through the environment.
  constexpr const char* kVar = "NK_LOGGING_FATAL_DIR";
  std::optional<TempDir> dir;
  std::string folder = sys::GetEnv(kVar).value_or("");
  if (folder.empty()) {
    folder = dir.emplace().path();
    ASSERT_FALSE(sys::SetEnv(kVar, folder));
  }
  const std::string file = folder + sys::kSeparator + "quayshell.log";

  EXPECT_EXIT(LogFatalInto(file), ::testing::ExitedWithCode(1), "");
  (void)sys::SetEnv(kVar, "");

  const std::string text = dir->Read("quayshell.log");
  ASSERT_EQ(text.rfind("box shown\n", 0), 0u) << text;
  EXPECT_NE(text.find(" FTL nomadkit/logging/logger_test.cpp:"), std::string::npos) << text;
  const std::string tail = "> Cannot go on error=EOF\n";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  EXPECT_EQ(text.find("after"), std::string::npos) << text;
}

}  // namespace
}  // namespace nomadkit::logging
