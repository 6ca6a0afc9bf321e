// Writing a program's arguments into one Windows command line.
//
// A Windows program receives a single text and splits it itself. Two parsers
// matter here:
//   - the standard one (CommandLineToArgvW and the C runtime), which every
//     ordinary program uses: QuoteArg writes an argument so that it comes back
//     unchanged;
//   - cmd.exe, which reparses the text after /c or /k, and the text of a batch
//     file run through it, and treats & | < > ( ) ^ % ! and quotes as syntax.
//     QuoteCmdArg writes an argument so that cmd takes it as plain text, or
//     refuses it when no form can pass it safely.
// The functions are plain text work and build on every platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/error.h"

namespace nomadkit::proc {

// The argument as the standard parser gives it back: unchanged when it holds
// no blank, tab, line end or double quote and is not empty; otherwise in
// double quotes, inner quotes escaped with a backslash and backslashes doubled
// only where they come before a quote.
std::string QuoteArg(std::string_view arg);

// program and args, each through QuoteArg, separated by single blanks.
std::string JoinCommandLine(std::string_view program, const std::vector<std::string>& args);

// The arguments in the text after the program name, as the standard parser
// reads them (the C runtime's rules since 2008): blanks and tabs separate
// outside double quotes; 2n backslashes before a quote give n backslashes and
// the quote opens or closes quoting, 2n+1 give n and a literal quote; inside
// quotes "" is a literal quote; other backslashes are literal. What QuoteArg
// writes reads back unchanged.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The argument as cmd.exe must see it inside a command it runs: in double
// quotes when it is empty or holds a blank or any cmd metacharacter, inner
// double quotes doubled (so cmd never leaves its quoted state), and every '%'
// written as "%%cd:~,%" so that no %NAME% expands. Line ends cannot be passed
// at all (cmd ends the command there): that is an error.
Result<std::string> QuoteCmdArg(std::string_view arg);

// The command line that runs the batch file `script` (a resolved path) with
// args through cmd.exe:
//   cmd.exe /d /e:ON /v:OFF /c ""<script>" <args...>"
// The script name is always quoted, the args as QuoteCmdArg writes them, and
// '%' is made inert in both. /d skips AutoRun commands, /e:ON keeps the '%'
// form working and /v:OFF keeps '!' inert. cmd strips the outer pair of
// quotes and runs the rest, in which every metacharacter sits inside quotes.
// A script name holding a quote or ending in a backslash is refused.
Result<std::string> BatchCommandLine(std::string_view script, const std::vector<std::string>& args);

// The argument that, after cmd.exe's /c or /k, joins two commands: the
// second runs only when the first succeeded (cmd's &&).
inline constexpr std::string_view kCmdThen = "&&";

// The command line for cmd.exe itself (program as the caller wrote it). The
// text after the first /c, /k or /r switch is a command that cmd reparses, so
// those arguments go through QuoteCmdArg and the whole command is wrapped in
// one more pair of quotes, which cmd strips:
//   cmd /k ""C:\A&B (x)\post-install.bat""
// An argument there that is exactly kCmdThen is written bare, as cmd's &&:
//   cmd /k "pushd "\\server\share\A B" && call post-install.bat"
// Arguments before the switch must be plain switches.
Result<std::string> CmdExeCommandLine(std::string_view program, const std::vector<std::string>& args);

// Whether a resolved path names a batch file (.bat or .cmd) or cmd.exe, in
// any letter case.
bool IsBatchFile(std::string_view path);
bool IsCmdExe(std::string_view path);

}  // namespace nomadkit::proc
