// The classes of ASCII characters that the secret rules (patterns.cpp,
// shapes.cpp) test: one table lookup each, small enough to stand inline in a
// build optimised for size, for the rules look at every character of every
// entry the log writes. Bytes from 0x80 up are in no class.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace nomadkit::chars {

enum : std::uint32_t {
  kDigit = 1u << 0,
  kUpper = 1u << 1,
  kLower = 1u << 2,
  kAlnum = kDigit | kUpper | kLower,
  kBlank = 1u << 3,  // space, tab
  kQuote = 1u << 4,  // " '
  kLineEnd = 1u << 5,  // \r \n
  kNamePunct = 1u << 6,  // _ . - $: with letters and digits, a name's characters
  kTokenPunct = 1u << 7,  // + / = . _ ~ -: with letters and digits, a credential's
  kSchemePunct = 1u << 8,  // + - .: with letters and digits, a URL scheme's
  kUnreservedPunct = 1u << 9,  // - . _ ~: with letters and digits, kept as they are in a URL
  kWordPunct = 1u << 10,  // _ -: with letters and digits, a token's word characters
  kBase64Punct = 1u << 11,  // + /: with letters and digits, base64's alphabet
  kUserStart = 1u << 12,  // where a user name may start: blanks, quotes, = ( , ; [ { <
  kEquals = 1u << 13,
  kColon = 1u << 14,
  kAt = 1u << 15,
  kSlash = 1u << 16,
  kBLetter = 1u << 17,  // b B: Bearer, Basic
  kNoteMark = 1u << 18,  // x X ( -: setx, SetEnvironmentVariable(…, -p, --password
  kValueEnd = 1u << 19,  // where an unquoted value ends: blanks, quotes, ; & , [ ] { }
};

inline constexpr std::array<std::uint32_t, 256> kClasses = [] {
  std::array<std::uint32_t, 256> t{};
  auto add = [&t](std::string_view cs, std::uint32_t cls) {
    for (char c : cs) t[static_cast<unsigned char>(c)] |= cls;
  };
  for (char c = '0'; c <= '9'; ++c) t[static_cast<unsigned char>(c)] |= kDigit;
  for (char c = 'A'; c <= 'Z'; ++c) t[static_cast<unsigned char>(c)] |= kUpper;
  for (char c = 'a'; c <= 'z'; ++c) t[static_cast<unsigned char>(c)] |= kLower;
  add(" \t", kBlank);
  add("\"'", kQuote);
  add("\r\n", kLineEnd);
  add("_.-$", kNamePunct);
  add("+/=._~-", kTokenPunct);
  add("+-.", kSchemePunct);
  add("-._~", kUnreservedPunct);
  add("_-", kWordPunct);
  add("+/", kBase64Punct);
  add(" \t\"'=(,;[{<", kUserStart);
  add("=", kEquals);
  add(":", kColon);
  add("@", kAt);
  add("/", kSlash);
  add("bB", kBLetter);
  add("xX(-", kNoteMark);
  add(" \t;&,\"'[]{}", kValueEnd);
  return t;
}();

constexpr std::uint32_t ClassesOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// Whether c is in one of the classes of cls.
constexpr bool Is(char c, std::uint32_t cls) { return (ClassesOf(c) & cls) != 0; }

}  // namespace nomadkit::chars
