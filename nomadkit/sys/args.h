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

// The program name at the start of a Windows command line, by the rule
// Windows applies to it (unlike the arguments after it): up to the closing
// double quote when it begins with one, else up to the first blank or tab;
// backslashes are never escapes.
std::string ProgramName(std::string_view cmdline);

}  // namespace nomadkit::sys
