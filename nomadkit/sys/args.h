// The program's own command line.
#pragma once

#include <string>
#include <string_view>

namespace nomadkit::sys {

// The first command-line argument, as the command line gives it: the
// program's name or path as it was started, not the resolved executable.
// Windows: read from GetCommandLineW (the path of the program file when the
// command line is empty); POSIX: argv[0] of /proc/self/cmdline.
std::string FirstArgument();

// The path whose folder is the program's own (workdir.h's ProgramPath is
// another thing: a path made fit to start): the first argument when it has a
// folder part, the path the program was started by; otherwise (a bare name,
// which cmd passes on as typed when it found the program through PATH) the
// program file's own path (Windows: GetModuleFileNameW; POSIX:
// /proc/self/exe).
std::string OwnProgramPath();

// OwnProgramPath's choice: first when it has a folder part (a separator or a
// drive, "C:quayshell.exe"), else module.
std::string ChooseOwnProgramPath(std::string_view first, std::string_view module);

// The program name at the start of a Windows command line, by the rule
// Windows applies to it (unlike the arguments after it): up to the closing
// double quote when it begins with one, else up to the first blank or tab;
// backslashes are never escapes.
std::string ProgramName(std::string_view cmdline);

}  // namespace nomadkit::sys
