// The classes of ASCII characters that the secret rules (patterns.cpp,
// shapes.cpp, in_file.cpp) test, and where their lines end: one table lookup
// each, small enough to stand inline in a build optimised for size, for the
// rules look at every character of every entry the log writes. Bytes from
// 0x80 up are in no class.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nomadkit::chars {

enum : std::uint16_t {
  kDigit = 1u << 0,
  kUpper = 1u << 1,
  kLower = 1u << 2,
  kAlnum = kDigit | kUpper | kLower,
  kBlank = 1u << 3,  // space, tab
  kQuote = 1u << 4,  // " '
  kNamePunct = 1u << 5,  // _ . - $: with letters and digits, a name's characters
  kTokenPunct = 1u << 6,  // + / = . _ ~ -: with letters and digits, a credential's
  kSchemePunct = 1u << 7,  // + - .: with letters and digits, a URL scheme's
  kUnreservedPunct = 1u << 8,  // - . _ ~: with letters and digits, kept as they are in a URL
  kWordPunct = 1u << 9,  // _ -: with letters and digits, a token's word characters
  kBase64Punct = 1u << 10,  // + /: with letters and digits, base64's alphabet
  kUserStart = 1u << 11,  // where a user name may start: blanks, quotes, = ( , ; [ { <
  kValueEnd = 1u << 12,  // where an unquoted value ends: blanks, quotes, ; & , [ ] { }
};

inline constexpr std::array<std::uint16_t, 256> kClasses = [] {
  std::array<std::uint16_t, 256> t{};
  auto add = [&t](std::string_view cs, std::uint16_t cls) {
    for (char c : cs) t[static_cast<unsigned char>(c)] |= cls;
  };
  add("0123456789", kDigit);
  add("ABCDEFGHIJKLMNOPQRSTUVWXYZ", kUpper);
  add("abcdefghijklmnopqrstuvwxyz", kLower);
  add(" \t", kBlank);
  add("\"'", kQuote);
  add("_.-$", kNamePunct);
  add("+/=._~-", kTokenPunct);
  add("+-.", kSchemePunct);
  add("-._~", kUnreservedPunct);
  add("_-", kWordPunct);
  add("+/", kBase64Punct);
  add(" \t\"'=(,;[{<", kUserStart);
  add(" \t;&,\"'[]{}", kValueEnd);
  return t;
}();

// Whether c is in one of the classes of cls.
constexpr bool Is(char c, unsigned cls) { return (kClasses[static_cast<unsigned char>(c)] & cls) != 0; }

// The length of the line break at i, 0 where none starts: lines end where
// YAML's do, at CR and LF, and at NEL, LS and PS in UTF-8. A mask that ran
// over one of these would join two lines of a file.
constexpr std::size_t BreakAt(std::string_view text, std::size_t i) {
  const char c = text[i];
  if (c == '\n' || c == '\r') return 1;
  if (c == '\xC2') return text.substr(i, 2) == "\xC2\x85" ? 2 : 0;
  if (c == '\xE2') return text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9" ? 3 : 0;
  return 0;
}

}  // namespace nomadkit::chars
