// The program's own command line.
#pragma once

#include <string>

namespace nomadkit::sys {

// The first command-line argument, as the command line gives it: the
// program's name or path as it was started, not the resolved executable.
// Windows: from GetCommandLineW; POSIX: argv[0] of /proc/self/cmdline.
std::string FirstArgument();

}  // namespace nomadkit::sys
