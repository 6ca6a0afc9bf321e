// Comparison of texts without regard to ASCII letter case: metadata keys,
// app section keys, program names and extensions. Other bytes, UTF-8 ones
// included, must match exactly.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace nomadkit::sys {

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with each ASCII letter in lower (upper) case, all other bytes as
// they are.
inline std::string AsciiLowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}
inline std::string AsciiUppered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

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

constexpr bool ContainsFold(std::string_view s, std::string_view part) {
  for (std::size_t i = 0; i + part.size() <= s.size(); ++i) {
    if (EqualFold(s.substr(i, part.size()), part)) return true;
  }
  return false;
}

// A key looked up as the frame's files are read: the item whose key is the
// text exactly, else the first whose key equals it regardless of letter
// case. key_of(item) gives an item's key, std::nullopt for an item without
// one (a key that is not a text).
template <typename T>
struct KeyMatch {
  T* exact = nullptr;   // the item written exactly so
  T* folded = nullptr;  // the first item equal but for letter case
  T* best() const { return exact != nullptr ? exact : folded; }
};

template <typename Range, typename KeyOf>
auto MatchKey(Range& items, std::string_view text, KeyOf key_of) {
  KeyMatch<std::remove_reference_t<decltype(*std::begin(items))>> m;
  for (auto& item : items) {
    const std::optional<std::string_view> key = key_of(item);
    if (!key) continue;
    if (m.exact == nullptr && *key == text) m.exact = &item;
    if (m.folded == nullptr && EqualFold(*key, text)) m.folded = &item;
  }
  return m;
}

}  // namespace nomadkit::sys
