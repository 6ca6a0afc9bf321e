// What the finders of a configuration file's secrets share: the edit that
// masks a range of the text, and the characters and line breaks they all
// read alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nomadkit {

// A byte range of the text and what it shows instead.
struct Edit {
  std::size_t from;
  std::size_t to;
  std::string with;
};

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A character of an anchor's name as the finders read it.
inline bool IsAnchorChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '-';
}

// The bytes of the line break that starts at i, 0 for none: CR, LF, and
// YAML 1.1's NEL, LS and PS in UTF-8.
inline std::size_t BreakAt(std::string_view text, std::size_t i) {
  std::string_view s = text.substr(i);
  if (!s.empty() && (s[0] == '\r' || s[0] == '\n')) return 1;
  if (s.substr(0, 2) == "\xC2\x85") return 2;
  if (s.substr(0, 3) == "\xE2\x80\xA8" || s.substr(0, 3) == "\xE2\x80\xA9") return 3;
  return 0;
}

}  // namespace nomadkit
