// Comparison of texts without regard to ASCII letter case: metadata keys,
// app section keys, program names and extensions. Other bytes, UTF-8 ones
// included, must match exactly.
#pragma once

#include <cstddef>
#include <string_view>

namespace nomadkit::sys {

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

constexpr bool EndsWithFold(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualFold(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace nomadkit::sys
