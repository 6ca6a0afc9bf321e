// Runs an outside program to its end and hands back what it did: its exit
// code and everything it wrote to standard output and standard error.
//
// The program is looked up at the moment of the call (lookpath.h), started
// by StartProcess (start.h: a path past MAX_PATH under its short name, only
// its standard handles inherited) with standard input from the null device
// and its two output streams on pipes of their own, each drained by a thread
// of its own so that a program filling one stream while the other is idle
// never stalls. The call returns
// when the program has ended and both pipes have reached their end: without
// a time limit, a process the program leaves running with those streams
// keeps the call waiting. There is no limit on the size of the output; a
// time limit is optional (CmdOptions::TimeLimit).
//
// A batch file (.bat, .cmd) and cmd.exe itself reparse their command line;
// for them the arguments are written so that none can act as cmd syntax, and
// one that cannot be written so (a line end) fails the start (cmdline.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/error.h"

namespace nomadkit::proc {

// The code page a program writes its output in when that is not UTF-8
// already: the console's output code page (cmd and most C programs), the
// system's ANSI code page (programs that convert their text with the C
// library's or Windows' "current" page, such as VBoxManage), or UTF-8 (Go
// programs, such as docker-machine). On POSIX systems all three read UTF-8.
enum class TextEncoding { ConsolePage, Ansi, Utf8 };

struct CmdOptions {
  std::string Command;            // a bare name looked up on PATH, or a path
  std::vector<std::string> Args;  // not counting the program itself
  std::string WorkingDir;         // empty: the caller's current folder; see sys/workdir.h
  bool HideWindow = false;        // Windows: STARTF_USESHOWWINDOW with SW_HIDE; no effect on POSIX
  // Zero: none. Otherwise the limit bounds the whole call. A program still
  // running when it passes is ended with every process it started (Windows:
  // a job object, which also ends them should the caller's process end
  // first; POSIX: its process group), and the call fails with
  // "exec: \"NAME\": no end within N ms; stopped". The pipes are read until
  // the limit at most, and then only what they hold at that moment: a
  // process that outlives the program with its standard handles, however
  // much it writes, is ended at the limit too, the program's own result
  // standing, with the output read until then. Where Windows lets the
  // program join no job of ours (Windows 7 inside a job that allows no
  // breakaway), the limit ends the program alone and stops reading.
  std::chrono::milliseconds TimeLimit{0};
  // How Stdout and Stderr are decoded (console/child_output.h).
  TextEncoding Encoding = TextEncoding::ConsolePage;
};

struct CmdResult {
  CmdOptions Options;
  // All 32 bits of the code the system reports; 0 while no end state is known
  // (the program did not start, or the wait failed).
  std::uint32_t ExitCode = 0;
  // What the program wrote, as UTF-8 text (decoded from the code page of
  // Options.Encoding where it was not UTF-8: console/child_output.h), with
  // Unicode white space removed at both ends.
  std::string Stdout;
  std::string Stderr;
};

// Runs the program and waits for it. The result is filled in every case; the
// error is empty only when the program ran and ended with exit code 0.
// Otherwise it is the start failure ("exec: \"NAME\": executable file not
// found in %PATH%" for a bare name found nowhere, the system's text for
// others), "exit status N" for a non-zero exit code (unsigned decimal), or the
// failure of the wait.
Result<CmdResult> Cmd(const CmdOptions& options);

// Runs command with args, hidden, in folder dir (empty: the current folder),
// its output read in the given encoding.
// On failure the text is Cmd's, followed, when the program ran and ended with
// a non-zero code, by " (exit code N)" and, when it wrote to standard error,
// "\n<stderr>\n".
Error QuickCmd(std::string_view command, const std::vector<std::string>& args,
               std::string_view dir = {}, TextEncoding encoding = TextEncoding::ConsolePage);

// Removes every character with the Unicode White_Space property from both
// ends of UTF-8 text. A byte sequence that is not valid UTF-8 is not white
// space and ends the trimming on its side.
std::string TrimSpace(std::string_view text);

namespace detail {

// The platform half of Cmd (exec_win32.cpp / exec_posix.cpp): resolves and
// starts the program, waits, and fills result->ExitCode and the raw bytes
// of Stdout and Stderr, neither decoded nor trimmed. Returns the start or
// wait failure; a non-zero exit code is not a failure here.
Error Run(const CmdOptions& options, CmdResult* result);

// What every failure of command begins with: exec: "NAME".
std::string CommandWhat(std::string_view command);

// The failure of a program stopped at its time limit.
Error TimeLimitError(const CmdOptions& options);

}  // namespace detail

}  // namespace nomadkit::proc
