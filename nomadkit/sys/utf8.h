// UTF-8: reading it one character at a time, writing it, and turning UTF-16
// bytes into it.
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

enum class ByteOrder { kLittleEndian, kBigEndian };

// UTF-16 text given as bytes in the given order, without a byte order mark,
// as UTF-8. A surrogate pair becomes its code point, an unpaired surrogate
// U+FFFD; a last odd byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, ByteOrder order);

}  // namespace nomadkit::sys
