// The JSON form of a log entry: "{", the fields in the order they were added
// as "name":value, then "}" and a line feed. Every value is a text.
#pragma once

#include <string>
#include <string_view>

namespace nomadkit::logging {

// Appends ,"name":"value" (without the comma when entry is just "{"), name
// and value as JSON strings (console/json_string.h).
void AppendJsonField(std::string& entry, std::string_view name, std::string_view value);

}  // namespace nomadkit::logging
