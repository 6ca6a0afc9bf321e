// Base64 (RFC 4648's alphabet with + and /), the one decoder of the frame:
// YAML's !!binary, the PEM certificates the doctor reads, and base64 of
// user:password among secrets.
#pragma once

#include <string>
#include <string_view>

namespace nomadkit::sys {

// Appends to out the bytes that in encodes. Blanks, tabs and line ends
// between the characters are skipped; up to two '=' may end it. False on any
// other character, on a character after the padding, or on more padding;
// out then holds what came before.
bool DecodeBase64(std::string_view in, std::string& out);

}  // namespace nomadkit::sys
