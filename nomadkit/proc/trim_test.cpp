#include <gtest/gtest.h>

#include <string>

#include "nomadkit/proc/exec.h"

namespace nomadkit::proc {
namespace {

TEST(TrimSpaceTest, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"  a \r\n b\t\n", "a \r\n b"},
      {"\xC2\x85x\xC2\xA0", "x"},                    // U+0085, U+00A0
      {"\xE3\x80\x80x\xE2\x80\x83\xE2\x80\xA9", "x"},  // U+3000; U+2003, U+2029
      {"\xE1\x9A\x80x\xE2\x80\xAF\xE2\x81\x9F", "x"},  // U+1680; U+202F, U+205F
      {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},  // U+200B is not white space
      {" \xC3\xA9 ", "\xC3\xA9"},                    // é kept
      // Bytes that are not valid UTF-8 stop the trimming on their side.
      {" \xFF x \xFF ", "\xFF x \xFF"},
      {"\xC0\xA0x\xC0\xA0", "\xC0\xA0x\xC0\xA0"},    // overlong blank
      {" x \xC2", "x \xC2"},                          // cut-off sequence
      {"\x85 x", "\x85 x"},                           // lone continuation byte
      {"\xE2\x80\x83\x80", "\x80"},  // white space, then a stray byte that stops the trim
      {std::string("\0 x", 3), std::string("\0 x", 3)},  // NUL is not white space
  };
  for (const Case& c : cases) EXPECT_EQ(TrimSpace(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace nomadkit::proc
