// How a field value appears in a log line: bare when that cannot be misread,
// otherwise as a quoted text that stays on one line.
#pragma once

#include <string>
#include <string_view>

namespace nomadkit::logging {

// True when every byte is printable ASCII other than the blank, the double
// quote and the backslash (0x21..0x7E without 0x22 and 0x5C); so for "" too.
bool IsBareValue(std::string_view text);

// The quoted form: "\"" and "\\" escaped; 0x07 0x08 0x0C 0x0A 0x0D 0x09 0x0B
// as \a \b \f \n \r \t \v; other characters below 0x20 and bytes outside
// valid UTF-8 as \xhh; other characters that are not printable as \uhhhh
// (\Uhhhhhhhh above U+FFFF); printable characters, the blank and non-ASCII
// letters, marks, numbers, punctuation and symbols included, unchanged.
std::string Quote(std::string_view text);

// Whether a code point is shown as it is inside a quoted text: letters, marks,
// numbers, punctuation, symbols and the ASCII blank. Not printable: controls,
// format characters, separators other than the blank, private use and
// noncharacters. Unassigned code points count as printable.
bool IsPrintable(char32_t c);

// The text value of a field in a line: bare or quoted, as above.
std::string FieldValue(std::string_view text);

}  // namespace nomadkit::logging
