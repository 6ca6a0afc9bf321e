#include "nomadkit/proc/exec.h"
#include "nomadkit/console/child_output.h"
#include "nomadkit/sys/env.h"
#include "nomadkit/sys/utf8.h"
#include "nomadkit/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace nomadkit::proc {
namespace {

namespace fs = std::filesystem;
using testutil::TempDir;

#ifdef _WIN32
constexpr const char* kExe = ".exe";
#else
constexpr const char* kExe = "";
#endif

std::string U8(const fs::path& p) {
  auto s = p.u8string();
  return std::string(s.begin(), s.end());
}

// The helper program built beside the tests (testdata/proc_helper.cpp). On
// Windows it is taken from this program's own folder, where the build puts
// it and where the test bundle keeps it.
std::string Helper() {
#ifdef _WIN32
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  self.resize(self.find_last_of(L'\\') + 1);
  return U8(fs::path(self + L"proc_helper.exe"));
#else
  return NK_PROC_HELPER;
#endif
}

fs::path FromU8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

// Sets an environment variable for the life of the object, in the process
// environment that the runner reads, and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    old_ = sys::GetEnv(name_);
    Set(name_, value);
  }
  ~ScopedEnv() { Set(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    Error err = value ? sys::SetEnv(name, *value) : sys::UnsetEnv(name);
    EXPECT_FALSE(err) << err.message();
  }

  std::string name_;
  std::optional<std::string> old_;
};

// A copy of the helper in dir, under name (plus .exe on Windows).
fs::path CopyHelper(const fs::path& dir, const std::string& name) {
  fs::path to = dir / FromU8(name + kExe);
  fs::copy_file(FromU8(Helper()), to, fs::copy_options::overwrite_existing);
  return to;
}

CmdOptions Helping(std::vector<std::string> args) {
  CmdOptions options;
  options.Command = Helper();
  options.Args = std::move(args);
  return options;
}

TEST(CmdTest, ExitZeroWithoutOutput) {
  CmdOptions options = Helping({});
  options.WorkingDir = "";
  options.HideWindow = true;
  auto [result, err] = Cmd(options);
  EXPECT_FALSE(err) << err.message();
  EXPECT_EQ(result.ExitCode, 0u);
  EXPECT_EQ(result.Stdout, "");
  EXPECT_EQ(result.Stderr, "");
  EXPECT_EQ(result.Options.Command, options.Command);
  EXPECT_TRUE(result.Options.HideWindow);
}

TEST(CmdTest, OutputIsTrimmedAtBothEndsOnly) {
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
  } cases[] = {
      {{"out", " \\r\\n\\t \\n", "err", "\\n \\r\\n"}, "", ""},
      {{"out", "  a \\r\\n b\\t\\n", "err", "\\n\\xC2\\xA0x  y\\xC2\\x85"}, "a \r\n b", "x  y"},
      {{"out", "caf\\xC3\\xA9\\n"}, "caf\xC3\xA9", ""},  // UTF-8 passes unchanged
  };
  for (const Case& c : cases) {
    auto [result, err] = Cmd(Helping(c.args));
    EXPECT_FALSE(err) << err.message();
    EXPECT_EQ(result.Stdout, c.out);
    EXPECT_EQ(result.Stderr, c.err);
  }
}

// Output that is not UTF-8 (what cmd writes in the console's code page)
// comes back as UTF-8 text, read in the code page that children write in
// (on POSIX systems with U+FFFD for the byte), on both streams.
TEST(CmdTest, OutputThatIsNotUtf8IsDecoded) {
  auto [result, err] = Cmd(Helping({"out", "f\\xFCr\\n", "err", "f\\xFCr"}));
  EXPECT_FALSE(err) << err.message();
  const std::string want = nomadkit::console::ChildOutputText("f\xFCr");
  EXPECT_EQ(result.Stdout, want);
  EXPECT_EQ(result.Stderr, want);
  EXPECT_TRUE(nomadkit::sys::IsValidUtf8(result.Stdout)) << result.Stdout;
#ifndef _WIN32
  EXPECT_EQ(result.Stdout, "f\xEF\xBF\xBDr");
#endif
}

// Each command's output is read in the code page its program writes in:
// the same bytes (ü in Windows-1252, which is ³ in the console's page 850)
// give the ANSI page's text, the console page's, or, read as UTF-8, U+FFFD.
TEST(CmdTest, EachCommandIsDecodedInItsOwnEncoding) {
  using nomadkit::console::ChildOutputText;
  const struct {
    TextEncoding encoding;
    std::string want;
  } cases[] = {
      {TextEncoding::ConsolePage, ChildOutputText("J\xFCrgen", nomadkit::console::ChildCodePage())},
      {TextEncoding::Ansi, ChildOutputText("J\xFCrgen", nomadkit::console::AnsiCodePage())},
      {TextEncoding::Utf8, "J\xEF\xBF\xBDrgen"},
  };
  for (const auto& c : cases) {
    CmdOptions options = Helping({"out", "J\\xFCrgen\\r\\n", "err", "J\\xFCrgen"});
    options.Encoding = c.encoding;
    auto [result, err] = Cmd(options);
    EXPECT_FALSE(err) << err.message();
    EXPECT_EQ(result.Stdout, c.want) << static_cast<int>(c.encoding);
    EXPECT_EQ(result.Stderr, c.want) << static_cast<int>(c.encoding);
  }
#ifdef _WIN32
  // Where the ANSI page is Windows-1252 (Wine's default here, and Western
  // European Windows), ü is read as ü.
  if (nomadkit::console::AnsiCodePage() == 1252) {
    CmdOptions options = Helping({"out", "J\\xFCrgen"});
    options.Encoding = TextEncoding::Ansi;
    EXPECT_EQ(Cmd(options).value.Stdout, "J\xC3\xBCrgen");
  }
#endif
}

TEST(CmdTest, NonZeroExitIsAFailureWithTheResultFilled) {
  auto [result, err] = Cmd(Helping({"out", "partial\\n", "err", "boom\\n", "exit", "3"}));
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "exit status 3");
  EXPECT_EQ(result.ExitCode, 3u);
  EXPECT_EQ(result.Stdout, "partial");
  EXPECT_EQ(result.Stderr, "boom");
}

TEST(CmdTest, TimeLimit) {
  // A program that outlives its limit is stopped, with what it wrote so far;
  // one that ends in time keeps its own result. The limit leaves a slow
  // start (Wine under load) time to write its first line.
  CmdOptions slow = Helping({"out", "begun", "sleep", "60000", "out", "never"});
  slow.TimeLimit = std::chrono::milliseconds(5000);
  auto [stopped, err] = Cmd(slow);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "exec: \"" + Helper() + "\": no end within 5000 ms; stopped");
  EXPECT_EQ(stopped.Stdout, "begun");
  EXPECT_EQ(stopped.ExitCode, 0u);

  CmdOptions quick = Helping({"out", "done", "exit", "4"});
  quick.TimeLimit = std::chrono::milliseconds(60000);
  auto [ended, qerr] = Cmd(quick);
  EXPECT_EQ(qerr.message(), "exit status 4");
  EXPECT_EQ(ended.Stdout, "done");
}

// A program that leaves a process running with its standard handles: the
// time limit bounds the call all the same, and what was left running is
// ended with it. The process left behind would sleep for an hour, far past
// any test time-out: a call that waited for it would never end.
constexpr const char* kHour = "3600000";

#ifdef _WIN32
// Waits until the process has ended (at once when it is gone already).
void WaitUntilEnded(unsigned long pid) {
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (h == nullptr) return;
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  CloseHandle(h);
}

void End(unsigned long pid) {
  HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  if (h == nullptr) return;
  TerminateProcess(h, 1);
  WaitForSingleObject(h, INFINITE);
  CloseHandle(h);
}
#endif

TEST(CmdTest, TimeLimitBoundsWhatTheProgramLeavesHoldingItsPipes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // empty: the program's own result stands
  } cases[] = {
      {"ends at once", {"spawn", kHour, "out", " left", "exit", "3"}, ""},
      {"runs past the limit", {"spawn", kHour, "out", " left", "sleep", kHour}, "stopped"},
  };
  for (const Case& c : cases) {
    CmdOptions options = Helping(c.args);
    options.TimeLimit = std::chrono::milliseconds(5000);
    auto [result, err] = Cmd(options);
    if (c.err.empty()) {
      EXPECT_EQ(err.message(), "exit status 3") << c.name;
      EXPECT_EQ(result.ExitCode, 3u) << c.name;
    } else {
      EXPECT_EQ(err.message(), "exec: \"" + Helper() + "\": no end within 5000 ms; stopped") << c.name;
    }
    // What was written before the limit is kept.
    const std::size_t cut = result.Stdout.find(' ');
    ASSERT_NE(cut, std::string::npos) << c.name << ": " << result.Stdout;
    EXPECT_EQ(result.Stdout.substr(cut), " left") << c.name;
#ifdef _WIN32
    WaitUntilEnded(std::stoul(result.Stdout.substr(0, cut)));  // ended with the job
#endif
  }
}

// A process left behind that writes without pause: the drains take what the
// pipes hold at the limit and stop, so the run ends within the limit and a
// margin of one second, however much more it writes. The margin covers
// ending the job and the last read in progress, whose append may grow a
// buffer that holds hundreds of MB by then (a flood writes that much a
// second natively; under Wine the run ends some 50 ms past the limit). The
// run is timed without Cmd's decoding and trimming, whose cost grows with
// what was read before the limit and is no part of the wait. Without the
// bound the run takes seconds more, as long as the flood outpaces the
// reader.
TEST(CmdTest, TimeLimitHoldsAgainstAFloodingProcessLeftBehind) {
  constexpr auto kLimit = std::chrono::milliseconds(1000);
  constexpr auto kMargin = std::chrono::milliseconds(1000);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool stopped;
  } cases[] = {
      {"program ends at once", {"spawnflood", "60000", "out", " left", "exit", "3"}, false},
      {"program runs past the limit", {"spawnflood", "60000", "out", " left", "sleep", kHour}, true},
  };
  for (const Case& c : cases) {
    CmdResult result;
    result.Options = Helping(c.args);
    result.Options.TimeLimit = kLimit;
    const auto begun = std::chrono::steady_clock::now();
    Error err = detail::Run(result.Options, &result);
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_LT(took, kLimit + kMargin) << c.name;
    if (c.stopped) {
      EXPECT_EQ(err.message(), "exec: \"" + Helper() + "\": no end within 1000 ms; stopped") << c.name;
    } else {
      EXPECT_FALSE(err) << c.name << ": " << err.message();
      EXPECT_EQ(result.ExitCode, 3u) << c.name;
    }
    EXPECT_GT(result.Stderr.size(), 0u) << c.name;  // the flood had begun
    const std::size_t cut = result.Stdout.find(' ');
    ASSERT_NE(cut, std::string::npos) << c.name << ": " << result.Stdout;
    EXPECT_EQ(result.Stdout.substr(cut), " left") << c.name;
#ifdef _WIN32
    End(std::stoul(result.Stdout.substr(0, cut)));  // in case it was in no job of the runner's
#endif
  }
}

#ifdef _WIN32
// Puts this test process into a new job, as Task Scheduler or a CI agent
// does; false when Windows refuses (Windows 7 puts a process in one job only).
bool JoinJob(DWORD limit_flags) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);  // kept open for the process's life
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = limit_flags;
  return job != nullptr &&
         SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
         AssignProcessToJobObject(job, GetCurrentProcess());
}

// Inside a job of its caller's: where the program cannot join a job of the
// runner's own (Windows 7, no breakaway allowed), the limit still bounds the
// call; where it can (nested jobs from Windows 8, or breaking away), what it
// leaves running ends with it.
void ExpectBoundedInsideAJob(DWORD flags) {
  if (!JoinJob(flags)) GTEST_SKIP() << "this process cannot join a further job here";
  CmdOptions options = Helping({"spawn", kHour, "out", " left"});
  options.TimeLimit = std::chrono::milliseconds(5000);
  auto [result, err] = Cmd(options);
  EXPECT_FALSE(err) << err.message();
  const std::size_t cut = result.Stdout.find(' ');
  ASSERT_NE(cut, std::string::npos) << result.Stdout;
  EXPECT_EQ(result.Stdout.substr(cut), " left");
  End(std::stoul(result.Stdout.substr(0, cut)));  // in case it was in no job of the runner's
}

TEST(CmdTest, TimeLimitBoundsTheCallInsideAJobWithoutBreakaway) { ExpectBoundedInsideAJob(0); }

TEST(CmdTest, TimeLimitBoundsTheCallInsideAJobThatAllowsBreakaway) {
  ExpectBoundedInsideAJob(JOB_OBJECT_LIMIT_BREAKAWAY_OK);
}
#endif

TEST(QuickCmdTest, ExactFailureTexts) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{"exit", "3"}, "exit status 3 (exit code 3)"},
      {{"out", "ignored", "exit", "3"}, "exit status 3 (exit code 3)"},
      {{"err", "boom\\n", "exit", "2"}, "exit status 2 (exit code 2)\nboom\n"},
      {{"err", "\\n  line 1\\n  line 2 \\n\\n", "exit", "1"},
       "exit status 1 (exit code 1)\nline 1\n  line 2\n"},
  };
  for (const Case& c : cases) {
    Error err = QuickCmd(Helper(), c.args);
    ASSERT_TRUE(err);
    EXPECT_EQ(err.message(), c.want);
  }
  EXPECT_FALSE(QuickCmd(Helper(), {"out", "fine"}));
}

TEST(QuickCmdTest, ExitCodeWithTopBitSetIsUnsigned) {
#ifdef _WIN32
  const std::string code = "3221225477";  // 0xC0000005, an access violation
#else
  const std::string code = "255";  // the widest a POSIX exit status gets
#endif
  auto [result, cmd_err] = Cmd(Helping({"exit", code}));
  EXPECT_EQ(std::to_string(result.ExitCode), code);
  EXPECT_EQ(cmd_err.message(), "exit status " + code);
  EXPECT_EQ(QuickCmd(Helper(), {"exit", code}).message(),
            "exit status " + code + " (exit code " + code + ")");
}

TEST(CmdTest, BareNameNotFound) {
  const std::string name = "nk-proc-no-such-program";
  auto [result, err] = Cmd(CmdOptions{name, {"a"}, "", true});
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "exec: \"nk-proc-no-such-program\": executable file not found in %PATH%");
  EXPECT_EQ(result.ExitCode, 0u);
  EXPECT_EQ(result.Options.Args, std::vector<std::string>{"a"});
  EXPECT_EQ(QuickCmd(name, {}).message(), err.message());  // nothing appended
}

TEST(CmdTest, PathThatIsNoProgramFailsToStart) {
  TempDir dir;
  for (const std::string& command : {dir.path() + "/missing" + kExe, dir.path()}) {
    auto [result, err] = Cmd(CmdOptions{command, {}, "", true});
    ASSERT_TRUE(err) << command;
    EXPECT_EQ(err.message().rfind("exec: \"" + command + "\": ", 0), 0u) << err.message();
    EXPECT_EQ(result.ExitCode, 0u);
    EXPECT_EQ(QuickCmd(command, {}).message(), err.message());
  }
}

TEST(CmdTest, BareNameIsLookedUpInPathAtTheMomentOfTheCall) {
  TempDir first, second;
  fs::path in_first = CopyHelper(first.fs_path(), "nkhelper");
  fs::path in_second = CopyHelper(second.fs_path(), "nkhelper");
#ifdef _WIN32
  const char sep = ';';
  ScopedEnv pathext("PATHEXT", ".COM;.EXE");
#else
  const char sep = ':';
#endif
  {
    ScopedEnv path("PATH", first.path());
    auto [result, err] = Cmd(CmdOptions{"nkhelper", {"self", "out", "\\n", "argv0"}, "", true});
    ASSERT_FALSE(err) << err.message();
    // The command line carries the name as the caller wrote it.
    EXPECT_EQ(result.Stdout, U8(in_first) + "\nnkhelper");
  }
  {
    // A folder put in front of PATH just before the call is searched first.
    ScopedEnv path("PATH", second.path() + sep + first.path());
    auto [result, err] = Cmd(CmdOptions{"nkhelper", {"self"}, "", true});
    ASSERT_FALSE(err) << err.message();
    EXPECT_EQ(result.Stdout, U8(in_second));
  }
#ifdef _WIN32
  {
    // Without .EXE in PATHEXT the bare name matches nothing.
    ScopedEnv path("PATH", first.path());
    ScopedEnv no_exe("PATHEXT", ".COM;.BAT");
    EXPECT_EQ(QuickCmd("nkhelper", {}).message(),
              "exec: \"nkhelper\": executable file not found in %PATH%");
  }
#endif
}

TEST(CmdTest, CurrentFolderIsNotSearchedUnlessPathNamesIt) {
  TempDir here, elsewhere;
  CopyHelper(here.fs_path(), "nkhelper");
  fs::path old_cwd = fs::current_path();
  fs::current_path(here.fs_path());
  {
    ScopedEnv path("PATH", elsewhere.path());
    EXPECT_TRUE(Cmd(CmdOptions{"nkhelper", {}, "", true}).err);
  }
  {
    ScopedEnv path("PATH", ".");
    EXPECT_FALSE(Cmd(CmdOptions{"nkhelper", {}, "", true}).err);
  }
  fs::current_path(old_cwd);
}

// A handle (descriptor) that this process lets children inherit does not
// reach the program: it gets only its three standard handles.
TEST(CmdTest, OnlyTheStandardHandlesAreInherited) {
#ifdef _WIN32
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE event = CreateEventW(&inherit, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  const std::string value = std::to_string(reinterpret_cast<uintptr_t>(event));
#else
  int fd = open("/dev/null", O_RDONLY);  // no O_CLOEXEC: inheritable
  ASSERT_GE(fd, 3);
  const std::string value = std::to_string(fd);
#endif
  auto [result, err] = Cmd(Helping({"handle", value}));
  EXPECT_FALSE(err) << err.message();
  EXPECT_EQ(result.Stdout, "closed");
#ifdef _WIN32
  CloseHandle(event);
#else
  close(fd);
#endif
}

TEST(CmdTest, InputIsAtItsEndAtOnce) {
  auto [result, err] = Cmd(Helping({"stdin"}));
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(result.Stdout, "stdin:0");
}

TEST(CmdTest, WorkingDir) {
  TempDir dir("nk-proc wd ü");
  {
    auto [result, err] = Cmd(Helping({"cwd"}));
    ASSERT_FALSE(err) << err.message();
    EXPECT_TRUE(fs::equivalent(FromU8(result.Stdout), fs::current_path())) << result.Stdout;
  }
  {
    CmdOptions options = Helping({"cwd"});
    options.WorkingDir = dir.path();
    auto [result, err] = Cmd(options);
    ASSERT_FALSE(err) << err.message();
    EXPECT_TRUE(fs::equivalent(FromU8(result.Stdout), dir.fs_path())) << result.Stdout;
  }
  {
    CmdOptions options = Helping({});
    options.WorkingDir = dir.path() + "/missing";
    auto [result, err] = Cmd(options);
    EXPECT_TRUE(err);
    EXPECT_EQ(result.ExitCode, 0u);
  }
}

TEST(CmdTest, EachArgumentArrivesUnchanged) {
  const std::vector<std::string> args = {
      "a b", "", "tab\there", "a\"b", "\"", "\"quoted\"", "trail\\", "trail space\\",
      "\\\\server\\share\\", "a\\\\\"b", "a\\b", " lead", "ünï €", "a&b|c<d>e^f%PATH%!x!", "*?",
  };
  std::vector<std::string> cmd_args = {"args"};
  cmd_args.insert(cmd_args.end(), args.begin(), args.end());
  auto [result, err] = Cmd(Helping(cmd_args));
  ASSERT_FALSE(err) << err.message();
  std::string want;
  for (const std::string& arg : args) want += "<" + arg + ">\n";
  EXPECT_EQ(result.Stdout, want.substr(0, want.size() - 1));
}

TEST(CmdTest, LargeOutputOnOneStreamWhileTheOtherIsIdle) {
  const std::size_t size = 50 * 1000 * 1000;  // ends in a line feed, which is trimmed
  for (bool on_stdout : {true, false}) {
    auto [result, err] = Cmd(Helping({on_stdout ? "bigout" : "bigerr", std::to_string(size),
                                      on_stdout ? "err" : "out", "small"}));
    ASSERT_FALSE(err) << err.message();
    const std::string& big = on_stdout ? result.Stdout : result.Stderr;
    const std::string& small = on_stdout ? result.Stderr : result.Stdout;
    EXPECT_EQ(big.size(), size - 1);
    EXPECT_EQ(big.find_first_not_of("x\n"), std::string::npos);
    EXPECT_EQ(small, "small");
  }
}

#ifdef _WIN32

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// A batch file that hands its arguments to the helper, which echoes them.
fs::path EchoBatch(const fs::path& dir, const std::string& name) {
  fs::path bat = dir / FromU8(name);
  WriteText(bat, "@echo off\r\n\"" + Helper() + "\" args %*\r\n");
  return bat;
}

TEST(BatchTest, HostileArgumentsRunNothingElse) {
  TempDir dir("nk-proc bat&(x)");
  fs::path bat = EchoBatch(dir.fs_path(), "echo args.bat");
  // Each of these would run a command if cmd read it unquoted. (Quotes inside
  // an argument reach the batch file doubled, which the program it hands them
  // on to may read differently: only the absence of side effects counts here.)
  const std::vector<std::string> hostile = {
      "&type nul>injected1", "a&&type nul>injected2", "|type nul>injected3",
      "\"&type nul>injected4&\"", "x\\\"&type nul>injected5&\\\"", "\"\"&type nul>injected6",
      "(type nul>injected7)", "^&type nul>injected8", ">injected9", "%OS%&type nul>injected10",
      "!OS!&type nul>injected11", "\"%OS%\"&type nul>injected12",
  };
  auto [result, err] = Cmd(CmdOptions{U8(bat), hostile, dir.path(), true});
  ASSERT_FALSE(err) << err.message() << "\n" << result.Stderr;
  EXPECT_EQ(result.Stderr, "");
  for (const auto& entry : fs::directory_iterator(dir.fs_path())) {
    EXPECT_EQ(U8(entry.path().filename()).find("injected"), std::string::npos)
        << "ran: " << U8(entry.path());
  }
}

TEST(BatchTest, ArgumentsWithCmdSyntaxArriveUnchanged) {
  TempDir dir("nk-proc bat&(x)");
  fs::path bat = EchoBatch(dir.fs_path(), "echo args.cmd");
  const std::vector<std::string> args = {"a b", "", "a&b", "c^d", "e|f", "(g)", "<h>", "!OS!",
                                         "x,y;z=1", "trail\\", "sp ace\\"};
  auto [result, err] = Cmd(CmdOptions{U8(bat), args, dir.path(), true});
  ASSERT_FALSE(err) << err.message() << "\n" << result.Stderr;
  std::string want;
  for (const std::string& arg : args) want += "<" + arg + ">\n";
  want.pop_back();
  EXPECT_EQ(result.Stdout, want);
}

TEST(BatchTest, FoundThroughPathExtAndExitCodeKept) {
  TempDir dir;
  WriteText(dir.fs_path() / "nkfail.cmd", "@echo off\r\necho to err 1>&2\r\nexit /b 7\r\n");
  ScopedEnv path("PATH", dir.path());
  ScopedEnv pathext("PATHEXT", ".EXE;.CMD");
  EXPECT_EQ(QuickCmd("nkfail", {}).message(), "exit status 7 (exit code 7)\nto err\n");
}

TEST(BatchTest, ArgumentThatCannotBePassedIsRefused) {
  TempDir dir;
  fs::path bat = EchoBatch(dir.fs_path(), "e.bat");
  auto [result, err] = Cmd(CmdOptions{U8(bat), {"ok", "line\r\n&type nul>injected"}, dir.path(), true});
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("cannot pass argument"), std::string::npos) << err.message();
  EXPECT_FALSE(fs::exists(dir.fs_path() / "injected"));
}

// The launcher's `cmd /k <script>`: a script under a folder whose name holds
// cmd syntax runs, and nothing else does.
TEST(BatchTest, CmdSlashKRunsExactlyThatScript) {
  TempDir root("nk-proc root");
  // What a broken quoting would run instead: "<root>\A" and "<root>\B".
  WriteText(root.fs_path() / "A.bat", "@echo INJECTED-A\r\n");
  WriteText(root.fs_path() / "B.bat", "@echo INJECTED-B\r\n");
  for (const std::string folder : {"A&B (x)", "100%", "p%OS%q", "x^y!z!"}) {
    fs::path dir = root.fs_path() / FromU8(folder) / "git";
    fs::create_directories(dir);
    fs::path script = dir / "post-install.bat";
    WriteText(script, "@echo off\r\necho RAN %~nx0\r\n");
    auto [result, err] = Cmd(CmdOptions{"cmd", {"/k", U8(script)}, root.path(), true});
    EXPECT_FALSE(err) << folder << ": " << err.message();
    EXPECT_NE(result.Stdout.find("RAN post-install.bat"), std::string::npos)
        << folder << ": " << result.Stdout;
    EXPECT_EQ(result.Stdout.find("INJECTED"), std::string::npos) << folder << ": " << result.Stdout;
    EXPECT_FALSE(QuickCmd("cmd", {"/k", U8(script)})) << folder;
  }
}

#endif  // _WIN32

}  // namespace
}  // namespace nomadkit::proc
