// Turns an operating-system error code into an Error value with a context
// string: "<op> <path>: <system message>", the way the system words it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nomadkit/error.h"

namespace nomadkit::sys {

// The last error of the calling thread (GetLastError / errno).
std::uint32_t LastErrorCode();

// The system's own text for a code, without a trailing line break.
std::string SystemMessage(std::uint32_t code);

// What a caller may tell apart about a code: kNotExist for "no such file or
// folder" (on Windows also a path the system cannot take), kInvalidArgument
// for an invalid argument, kOther for the rest.
ErrorKind KindOf(std::uint32_t code);

// "<op> <path>: <message>"; kNotExist when the code means "no such file or
// folder".
Error PathError(std::string_view op, std::string_view path, std::uint32_t code);

// "<op>: <message>".
Error OpError(std::string_view op, std::uint32_t code);

}  // namespace nomadkit::sys
