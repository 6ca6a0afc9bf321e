// What a child program wrote to a pipe, as text. Console programs on Windows
// write in a code page, not in UTF-8: cmd writes its own messages and the
// values it echoes in the console's output code page, and so do most C
// programs. Their output is decoded here, at the edge, so that everything
// after it (the log, the secrets' masks, the doctor's report) reads UTF-8,
// and a secret that cmd echoes reads as the secret it is.
#pragma once

#include <string>
#include <string_view>

namespace nomadkit::console {

// The child's bytes as UTF-8: unchanged when they are valid UTF-8 already
// (ASCII, or a program that writes UTF-8, such as docker-machine); otherwise
// read in ChildCodePage(). Nothing is dropped: a byte the code page does not
// map becomes U+FFFD.
std::string ChildOutputText(std::string bytes);

// The same, read in the given code page (a Windows code page number, such as
// 850 or 1252). On POSIX systems children write UTF-8 whatever the number:
// each byte that is not part of valid UTF-8 becomes U+FFFD
// (sys/utf8.h, LenientUtf8), as it does for 65001 (UTF-8) everywhere.
std::string ChildOutputText(std::string bytes, unsigned code_page);

// The code page console programs started by this process write in: the
// console's output code page, or, without a console (the children then get a
// new one of the system's default), the OEM code page. 65001 on POSIX
// systems.
unsigned ChildCodePage();

// The system's ANSI code page (GetACP), which programs write in that convert
// their text to the "current" code page rather than the console's, such as
// VBoxManage; 65001 when that is UTF-8, and on POSIX systems.
unsigned AnsiCodePage();

// Windows' number for UTF-8.
inline constexpr unsigned kUtf8CodePage = 65001;

namespace detail {

// The platform half (child_output_win32.cpp / child_output_posix.cpp):
// bytes that are not valid UTF-8 read in code_page, as UTF-8. A code page
// the system cannot read, and every code page on POSIX systems, reads as
// lenient UTF-8.
std::string FromCodePage(std::string_view bytes, unsigned code_page);

}  // namespace detail

}  // namespace nomadkit::console
