// Reading UTF-8 one character at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace nomadkit::sys {

// The length of the valid UTF-8 sequence at the start of s, with its code
// point; 0 when there is none (an empty text, a stray or missing continuation
// byte, an overlong form, a surrogate, a value above U+10FFFF).
std::size_t DecodeUtf8(std::string_view s, char32_t* code_point);

}  // namespace nomadkit::sys
