// What the finders of a configuration file's secrets share: the edit that
// masks a range of the text, and the characters they all read alike.
#pragma once

#include <cstddef>
#include <string>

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

}  // namespace nomadkit
