// UTF-8: reading it one character at a time, writing it, turning UTF-16
// bytes into it, and making any bytes into valid UTF-8 or UTF-16 without
// dropping anything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nomadkit::sys {

// The length of the valid UTF-8 sequence at the start of s, with its code
// point; 0 when there is none (an empty text, a stray or missing continuation
// byte, an overlong form, a surrogate, a value above U+10FFFF).
std::size_t DecodeUtf8(std::string_view s, char32_t* code_point);

// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void AppendUtf8(char32_t code_point, std::string& out);

// Whether all of s is valid UTF-8 (each sequence as DecodeUtf8 reads it).
bool IsValidUtf8(std::string_view s);

// The lenient readings of text that should be UTF-8 but may not be: each
// byte that is not part of a valid sequence (DecodeUtf8) becomes U+FFFD, one
// per byte, so nothing is dropped and the rest reads as it was written.
// LenientUtf8 gives valid UTF-8; LenientUtf16 gives UTF-16 (code points
// above U+FFFF as surrogate pairs), what a Windows console takes.
std::string LenientUtf8(std::string_view s);
std::u16string LenientUtf16(std::string_view s);

// The walk behind every lenient reading: valid(sequence, code_point) for
// each valid sequence in order, invalid(byte) for each byte that is not part
// of one. An ASCII byte is a sequence of its own, passed on without decoding.
template <typename Valid, typename Invalid>
void ForEachUtf8(std::string_view s, Valid valid, Invalid invalid) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      valid(std::string_view(s.data() + i, 1), static_cast<char32_t>(c));
      ++i;
      continue;
    }
    char32_t cp;
    const std::size_t len = DecodeUtf8(std::string_view(s.data() + i, s.size() - i), &cp);
    if (len == 0) {
      invalid(c);
      ++i;
    } else {
      valid(std::string_view(s.data() + i, len), cp);
      i += len;
    }
  }
}

enum class ByteOrder { kLittleEndian, kBigEndian };

// UTF-16 text given as bytes in the given order, without a byte order mark,
// as UTF-8. A surrogate pair becomes its code point, an unpaired surrogate
// U+FFFD; a last odd byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, ByteOrder order);

}  // namespace nomadkit::sys
