/*
 * Checks the command-line writers in two ways: tables pin the exact text produced, and wider
 * argument lists are read back or scanned. For the standard parser, JoinCommandLine's output goes
 * through SplitCommandLine and, on Windows, CommandLineToArgvW, and must yield the list it came
 * from. For cmd.exe nothing is run: UnquotedSyntax models how cmd tracks quotes, and the batch and
 * cmd lines must leave it nothing to report. The two argument lists are constants shared between
 * tests, so a new entry has to hold in each test that uses its list.
 */
#include "nomadkit/proc/cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "nomadkit/sys/wide.h"
#endif

namespace nomadkit::proc {
namespace {

// Compared as a whole, so a lost or split argument fails the test, the empty one included. For
// a\\"b the writer must put five backslashes before the quote, 2*2+1, which the parser turns back
// into two and a literal quote.
const std::vector<std::string> kTrickyArgs = {
    "plain", "", "a b", "tab\there", "a\"b", "\"", "\"\"", "trail\\", "trail space\\",
    "\\\\server\\share\\", "a\\\\\"b", "a\\b\\\\c", " lead", "trail ", "\\\"", "ünï €",
    "a&b|c<d>e^f%OS%!x!", "new\nline",
};

TEST(QuoteArgTest, WritesEachArgumentInItsShortestSafeForm) {
  struct Case {
    std::string arg, want;
  } cases[] = {
      {"abc", "abc"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"a\"b", "\"a\\\"b\""},
      {"C:\\dir\\", "C:\\dir\\"},          // backslashes alone stay as they are
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},  // doubled before the closing quote
      {"a\\\"b", "\"a\\\\\\\"b\""},        // one backslash + quote: 3 backslashes + quote
      {"a&b", "a&b"},                      // no special meaning to the standard parser
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteArg(c.arg), c.want) << c.arg;
}

TEST(QuoteArgTest, StandardParsingGivesEveryArgumentBackUnchanged) {
  std::string line = JoinCommandLine("prog", kTrickyArgs);
  // Searching from position 0 only matches a prefix. It must hold before the next line cuts five
  // characters, since SplitCommandLine expects the text without the program name.
  ASSERT_EQ(line.rfind("prog ", 0), 0u);
  EXPECT_EQ(SplitCommandLine(line.substr(5)), kTrickyArgs) << line;
#ifdef _WIN32
  // And the system's own parser agrees.
  auto [wide, err] = sys::Widen(line);
  ASSERT_FALSE(err);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(wide.c_str(), &argc);
  ASSERT_NE(argv, nullptr);
  // Index 0 is the program, so the comparison starts at 1. The strings collected here own their
  // text, which lets the single block behind argv be freed before they are compared.
  std::vector<std::string> got;
  for (int i = 1; i < argc; ++i) got.push_back(sys::Narrow(argv[i]));
  LocalFree(argv);
  EXPECT_EQ(got, kTrickyArgs) << line;
#endif
}

// An empty line gives no argument, while a pair of quotes gives one empty argument. In "a"" b" the
// doubled quote adds a literal quote without ending the quoting, so the blank after it still
// belongs to the argument.
TEST(SplitCommandLineTest, StandardRules) {
  struct Case {
    std::string line;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {" a\tb  c ", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\"b c\"d", {"ab cd"}},          // quotes only switch quoting, mid-argument too
      {"\"\"", {""}},
      {"\"\" \"\"", {"", ""}},
      {"\"a\"\"b\"", {"a\"b"}},           // "" inside quotes: a literal quote
      {"\"a\"\" b\"", {"a\" b"}},         // ... and quoting goes on
      {"a\"\"b", {"ab"}},                // outside quotes: open and close
      {"a\\b\\\\c", {"a\\b\\\\c"}},      // backslashes before no quote are literal
      {"a\\\\\"b c\"", {"a\\b c"}},      // 2n before a quote: n, and the quote counts
      {"a\\\\\\\"b", {"a\\\"b"}},        // 2n+1: n and a literal quote
      {"\"trail\\\\\"", {"trail\\"}},
      {"\"unterminated arg", {"unterminated arg"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.want) << c.line;
}

TEST(QuoteArgTest, ProgramNameWithBlankIsQuoted) {
  EXPECT_EQ(JoinCommandLine("C:\\Program Files\\x.exe", {"a"}), "\"C:\\Program Files\\x.exe\" a");
  EXPECT_EQ(JoinCommandLine("docker-machine", {}), "docker-machine");
}

// Two readers are served at once: cmd counts quotes, and the program then applies the standard
// rules. So a\"b gets its backslash doubled and its quote doubled: the program reads two
// backslashes as one, then "" as a literal quote. Comma, semicolon and equals sign force quotes
// because cmd splits a batch file's arguments at them.
TEST(QuoteCmdArgTest, ForcesQuotesForMetacharactersAndMakesPercentInert) {
  struct Case {
    std::string arg, want;
  } cases[] = {
      {"abc", "abc"},
      {"C:\\dir\\", "C:\\dir\\"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"a&b", "\"a&b\""},
      {"x|y", "\"x|y\""},
      {"(x)", "\"(x)\""},
      {"^", "\"^\""},
      {"<in>out", "\"<in>out\""},
      {"!PATH!", "\"!PATH!\""},
      {"a,b;c=d", "\"a,b;c=d\""},
      {"a\"b", "\"a\"\"b\""},
      {"\" & calc & \"", "\"\"\" & calc & \"\"\""},
      {"%OS%", "\"%%cd:~,%OS%%cd:~,%\""},
      {"100%", "\"100%%cd:~,%\""},
      {"a b\\", "\"a b\\\\\""},
      {"a\\\"b", "\"a\\\\\"\"b\""},
  };
  for (const Case& c : cases) {
    auto [got, err] = QuoteCmdArg(c.arg);
    EXPECT_FALSE(err) << c.arg;
    EXPECT_EQ(got, c.want) << c.arg;
  }
}

TEST(QuoteCmdArgTest, RefusesLineEnds) {
  for (std::string arg : {"a\nb", "a\rb", "x\r\n&calc"}) {
    auto [got, err] = QuoteCmdArg(arg);
    ASSERT_TRUE(err) << arg;
    EXPECT_EQ(err.kind(), ErrorKind::kInvalidArgument);
    EXPECT_NE(err.message().find("cannot pass argument"), std::string::npos) << err.message();
  }
}

// cmd's view of a command: every character outside double quotes that it
// treats as syntax. It toggles its quoted state at every quote.
std::string UnquotedSyntax(const std::string& command) {
  std::string found;
  bool quoted = false;
  for (char c : command) {
    if (c == '"') {
      // A backslash escapes nothing for cmd, so it is not looked at. A doubled quote toggles twice
      // and restores the state: in """&calc&""" the three opening quotes go on, off, on, and the &
      // is reached while quoted.
      quoted = !quoted;
    } else if (!quoted && std::string_view("&|<>()^%!").find(c) != std::string_view::npos) {
      // A quoted % is not reported, although cmd expands variables inside quotes too; the
      // exact-text cases cover how % is written.
      found += c;
    }
  }
  return found;
}

// Quotes inside these arguments try to flip cmd's state. With backslash escaping alone, "&calc&"
// would become "\"&calc&\"", where cmd sees the second quote as closing and the & as syntax.
const std::vector<std::string> kHostileArgs = {
    "&calc", "a&b", "|more", "<nul", ">out.txt", "(x)", "^", "\"&calc&\"", "\\\"&calc",
    "\"\"&calc", "a\"b\"&calc", "%OS%", "!OS!", "trail\\", "x\\\"&calc&\\\"",
};

TEST(BatchCommandLineTest, NoArgumentLeavesCmdsQuotedState) {
  auto [line, err] = BatchCommandLine("C:\\A&B (x)\\100%\\run.bat", kHostileArgs);
  ASSERT_FALSE(err);
  // Ends with the outer opening quote, so cutting the head and the last character leaves what cmd
  // runs. With the outer pair kept, the scan would start one quote early and invert every state
  // after it.
  const std::string head = "cmd.exe /d /e:ON /v:OFF /c \"";
  ASSERT_EQ(line.rfind(head, 0), 0u) << line;
  ASSERT_EQ(line.back(), '"');
  // cmd strips the outer quotes and runs what is between them.
  std::string command = line.substr(head.size(), line.size() - head.size() - 1);
  EXPECT_EQ(UnquotedSyntax(command), "") << command;
}

// The script is quoted even without a blank, while a plain argument such as a stays bare. In %d
// only the percent sign is replaced, and the d follows its replacement directly.
TEST(BatchCommandLineTest, ExactForm) {
  auto [line, err] = BatchCommandLine("C:\\x\\run.bat", {"a", "b c", "%d"});
  ASSERT_FALSE(err);
  EXPECT_EQ(line, "cmd.exe /d /e:ON /v:OFF /c \"\"C:\\x\\run.bat\" a \"b c\" \"%%cd:~,%d\"\"");
}

// One argument that cannot be passed refuses the whole line, even next to a good one. A backslash
// at the end of the script name would stand right before its closing quote.
TEST(BatchCommandLineTest, RefusesWhatCannotBePassed) {
  EXPECT_TRUE(BatchCommandLine("C:\\x\\run.bat", {"ok", "line\nend"}).err);
  EXPECT_TRUE(BatchCommandLine("C:\\x\"&calc&\"\\run.bat", {}).err);
  EXPECT_TRUE(BatchCommandLine("C:\\x\\", {}).err);
}

// The outer pair appears only when something follows the switch, so /c alone stays bare.
// C:\git\post-install.bat gets just that pair; the path with & and a blank gets its own quotes
// inside it. The switch keeps the letter case it was given.
TEST(CmdExeCommandLineTest, WrapsTheCommandAfterTheSwitch) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{}, "cmd"},
      {{"/k", "C:\\A&B (x)\\post-install.bat"}, "cmd /k \"\"C:\\A&B (x)\\post-install.bat\"\""},
      {{"/k", "C:\\git\\post-install.bat"}, "cmd /k \"C:\\git\\post-install.bat\""},
      {{"/K", "C:\\100%\\p.bat"}, "cmd /K \"\"C:\\100%%cd:~,%\\p.bat\"\""},
      {{"/d", "/c", "echo", "a&b"}, "cmd /d /c \"echo \"a&b\"\""},
      {{"/c"}, "cmd /c"},
      // Two commands, the second run only when the first succeeded.
      {{"/d", "/k", "pushd", "\\\\srv\\share\\A B\\git", "&&", "call", "post-install.bat"},
       "cmd /d /k \"pushd \"\\\\srv\\share\\A B\\git\" && call post-install.bat\""},
      {{"/c", "&&", "x"}, "cmd /c \"&& x\""},
      // Only the exact argument: any other holding && stays quoted.
      {{"/c", "echo", "a&&b", " &&"}, "cmd /c \"echo \"a&&b\" \" &&\"\""},
  };
  for (const Case& c : cases) {
    auto [line, err] = CmdExeCommandLine("cmd", c.args);
    EXPECT_FALSE(err) << c.want;
    EXPECT_EQ(line, c.want);
  }
}

// The first three lists fail on what stands before the command: a word that is no switch, a switch
// carrying &, and one argument hiding several switches. The last has a proper switch and fails on
// the line end in the command.
TEST(CmdExeCommandLineTest, OnlySwitchesBeforeTheCommand) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"echo", "x"}, {"/d&calc", "/c", "x"}, {"/d /c calc"}, {"/c", "a\nb"}}) {
    EXPECT_TRUE(CmdExeCommandLine("cmd", args).err) << args[0];
  }
}

TEST(CmdExeCommandLineTest, HostileCommandStaysQuoted) {
  std::vector<std::string> args = {"/c"};
  // No entry of the list may be exactly &&, which is written bare here and would then be reported
  // as unquoted syntax.
  args.insert(args.end(), kHostileArgs.begin(), kHostileArgs.end());
  auto [line, err] = CmdExeCommandLine("cmd", args);
  ASSERT_FALSE(err);
  const std::string head = "cmd /c \"";
  ASSERT_EQ(line.rfind(head, 0), 0u);
  EXPECT_EQ(UnquotedSyntax(line.substr(head.size(), line.size() - head.size() - 1)), "") << line;
}

// Only the end of the file name decides for a batch file, so a folder called x.bat does not count.
// For cmd the whole file name must match: notcmd.exe also ends in cmd.exe.
TEST(CmdlineTest, RecognisesBatchFilesAndCmd) {
  EXPECT_TRUE(IsBatchFile("C:\\x\\a.bat"));
  EXPECT_TRUE(IsBatchFile("C:\\x\\a.CMD"));
  EXPECT_TRUE(IsBatchFile("rel/a.Bat"));
  EXPECT_FALSE(IsBatchFile("C:\\x.bat\\a.exe"));
  EXPECT_FALSE(IsBatchFile("C:\\x\\a.bat.exe"));
  EXPECT_TRUE(IsCmdExe("C:\\Windows\\System32\\CMD.EXE"));
  EXPECT_FALSE(IsCmdExe("C:\\x\\notcmd.exe"));
}

}  // namespace
}  // namespace nomadkit::proc
