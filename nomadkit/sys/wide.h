// UTF-8 <-> UTF-16 at the Windows API boundary. Only the _win32.cpp files use
// this header: every text inside the program is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nomadkit/error.h"

namespace nomadkit::sys {

// Fails with kInvalidArgument on invalid UTF-8 or an embedded NUL: a text
// that would be cut short or changed must never reach the system.
Result<std::wstring> Widen(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view utf16);

// A number in decimal digits, for names made of numbers (a pipe's, a
// temporary file's). std::to_wstring would pull the C library's whole wide
// printf into the program for it.
std::wstring WideDecimal(std::uint64_t n);

}  // namespace nomadkit::sys
