/*
 * Turns a field value into log text: a byte scan lets plain ASCII through unchanged, and any other
 * text is decoded one code point at a time and copied or escaped. FieldValue chooses between the
 * two, and Quote asks IsPrintable, which searches a table of ranges, about each decoded character
 * other than the double quote and the backslash. No state is kept between calls.
 */
#include "nomadkit/logging/quote.h"

#include <cstdio>

#include "nomadkit/sys/utf8.h"

namespace nomadkit::logging {

namespace {

// Both ends are inclusive, so a single code point has first equal to last.
struct Range {
  char32_t first;
  char32_t last;
};

// Code points outside the ASCII range that are not printable: the C1
// controls, the separators (Zs other than the ASCII blank, Zl, Zp), the format
// characters (Cf) and the private use areas.
constexpr Range kNotPrintable[] = {
    {0x0080, 0x00A0},   {0x00AD, 0x00AD},    {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},    {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x1680, 0x1680},   {0x180E, 0x180E},    {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x2064},   {0x2066, 0x206F},    {0x3000, 0x3000},   {0xE000, 0xF8FF},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},    {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},  {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F}, {0xF0000, 0x10FFFF},
};

}  // namespace

bool IsPrintable(char32_t c) {
  if (c < 0x80) return c >= 0x20 && c < 0x7F;
  // The mask drops the plane and the lowest bit: 0x1FFFE and 0x1FFFF both give 0xFFFE, so the last
  // two code points of every plane match here.
  if ((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF)) return false;  // noncharacters
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  for (const Range& r : kNotPrintable) {
    if (c >= r.first && c <= r.last) return false;
  }
  return true;
}

bool IsBareValue(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x21 || c > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  // The longest escape, \U with eight digits, takes 11 bytes with its terminator.
  char buf[16];
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c;
    std::size_t len = sys::DecodeUtf8(text.substr(i), &c);
    if (len == 0) {  // a byte outside valid UTF-8
      // Only this byte is consumed, so decoding resumes at the next one. The cast keeps 0xff from
      // being sign-extended to eight hex digits.
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(text[i]));
      out += buf;
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (IsPrintable(c)) {
      out.append(text.substr(i, len));
    } else {
      switch (c) {
        case '\a':
          out += "\\a";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\v':
          out += "\\v";
          break;
        default:
          if (c < 0x20) {
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
          } else if (c > 0xFFFF) {
            std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(c));
          } else {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          }
          out += buf;
      }
    }
    i += len;
  }
  out += '"';
  return out;
}

std::string FieldValue(std::string_view text) {
  return IsBareValue(text) ? std::string(text) : Quote(text);
}

}  // namespace nomadkit::logging
