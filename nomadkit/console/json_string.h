// JSON strings, the one writer of them: the log entries' JSON form, the
// nested values of the log file's lines read back from it, and the
// doctor's --json report. Whatever bytes the text holds, the result is a
// valid JSON string in UTF-8 (RFC 8259).
#pragma once

#include <string>
#include <string_view>

namespace nomadkit::console {

// Appends text as a JSON string: the double quote and the backslash escaped,
// \b \t \n \f \r, other bytes below 0x20 and 0x7F as \u00xx, each byte that
// is not part of a valid UTF-8 sequence (sys/utf8.h, DecodeUtf8) as \ufffd,
// all else unchanged.
void AppendJsonString(std::string& out, std::string_view text);

// The same, as a string of its own.
std::string JsonString(std::string_view text);

}  // namespace nomadkit::console
