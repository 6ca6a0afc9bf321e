// Text to standard output or standard error, the one way the frame's programs
// write there. Every text inside the programs is UTF-8 (or should be: a child's
// output or a file may hold any bytes), and nothing of it is lost on the way:
//
//   - to a console it goes as characters (UTF-16, WriteConsoleW on Windows),
//     whatever the console's code page, with each byte that is not part of
//     valid UTF-8 shown as U+FFFD (sys/utf8.h, LenientUtf16);
//   - to a file or a pipe it goes as the bytes given, unchanged (no "\r" is
//     added), in one write call where the system allows it.
//
// A count the system reports beyond what was asked is never trusted
// (sys/write_loop.h).
#pragma once

#include <string_view>

#include "nomadkit/error.h"

namespace nomadkit::console {

enum class Stream { kOut, kErr };

// A missing standard handle is not an error: nothing is written. A failure
// reads "write /dev/stdout: <message>" (or /dev/stderr).
Error Write(Stream stream, std::string_view text);

}  // namespace nomadkit::console
