// The JSON form of a log entry: "{", the fields in the order they were added
// as "name":value, then "}" and a line feed. Every value is a text.
#pragma once

#include <string>
#include <string_view>

namespace nomadkit::logging {

// Appends text as a JSON string: the double quote and the backslash escaped,
// \b \t \n \f \r, other bytes below 0x20 and 0x7F as \u00xx, each byte that
// is not part of a valid UTF-8 sequence as \ufffd, all else unchanged.
void AppendJsonString(std::string& out, std::string_view text);

// Appends ,"name":"value" (without the comma when entry is just "{").
void AppendJsonField(std::string& entry, std::string_view name, std::string_view value);

}  // namespace nomadkit::logging
