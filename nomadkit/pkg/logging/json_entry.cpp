/*
 * Builds the text of JSON objects by appending to a string the caller owns. A field goes in as a
 * name and a value, both written as quoted strings, with the comma handled by looking at the
 * entry's size. Bytes beyond ASCII pass through a UTF-8 check first, so malformed input becomes a
 * replacement escape instead of breaking the output.
 */
#include "nomadkit/pkg/logging/json_entry.h"

namespace nomadkit::logging {

// Returns 0 for empty or malformed input and then leaves *code_point unset. Bytes after the first
// sequence are ignored.
std::size_t Utf8SequenceLength(std::string_view s, char32_t* code_point) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    *code_point = b0;
    return 1;
  }
  std::size_t len;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *code_point = cp;
  return len;
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      char32_t cp;
      const std::size_t len = Utf8SequenceLength(text.substr(i), &cp);
      if (len == 0) {
        out += "\\ufffd";
        // Skipping a single byte lets a valid character right after the bad one survive.
        ++i;
      } else {
        out.append(text.substr(i, len));
        i += len;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

void AppendJsonField(std::string& entry, std::string_view name, std::string_view value) {
  // A size of 1 is the opening brace alone, which the caller writes, so the first field gets no
  // comma.
  if (entry.size() > 1) entry += ',';
  AppendJsonString(entry, name);
  entry += ':';
  AppendJsonString(entry, value);
}

}  // namespace nomadkit::logging
