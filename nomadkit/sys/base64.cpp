/*
 * Decodes base64 in one pass, shifting 6 bits per character into acc and taking a byte out once 8
 * are waiting.
 */
#include "nomadkit/sys/base64.h"

#include <cstddef>
#include <cstdint>

namespace nomadkit::sys {

bool DecodeBase64(std::string_view in, std::string& out) {
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t pad = 0;
  for (char c : in) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=') { ++pad; continue; }
    else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    else return false;
    if (pad > 0) return false;
    // Old bits fall off the top of the unsigned acc; at most 12 are still needed.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // Over four characters bits ends at 6, 4, 2, 0, giving three bytes.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return pad <= 2;
}

}  // namespace nomadkit::sys
