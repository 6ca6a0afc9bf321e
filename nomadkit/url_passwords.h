// Where URL passwords are written in a text, for the masking of secrets.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace nomadkit {

// The byte ranges of the passwords of URLs with user info, in order: for
// each "://" after a scheme, from the first colon to the last "@" of the
// rest of its line before the next "://", provided the colon comes before any
// "/", "?", "#" or blank (the user name holds none) and the password is not
// empty.
std::vector<std::pair<std::size_t, std::size_t>> UrlPasswordRanges(std::string_view text);

}  // namespace nomadkit
