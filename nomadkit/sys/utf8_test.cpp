#include "nomadkit/sys/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace nomadkit::sys {
namespace {

using namespace std::string_literals;

TEST(Utf16ToUtf8Test, BothByteOrdersPairsAndStrays) {
  struct Case {
    std::string le;  // little-endian bytes; the big-endian case swaps each pair
    std::string want;
  } cases[] = {
      {"", ""},
      {"a\0b\0"s, "ab"},
      {"\xE4\0"s, "\xC3\xA4"},                               // U+00E4
      {"\xAC\x20"s, "\xE2\x82\xAC"},                         // U+20AC
      {"\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},             // U+1F600 as a surrogate pair
      {"\x3D\xD8" "a\0"s, "\xEF\xBF\xBD" "a"},               // high surrogate without its pair
      {"\x00\xDE"s, "\xEF\xBF\xBD"},                         // low surrogate alone
      {"\x3D\xD8"s, "\xEF\xBF\xBD"},                         // high surrogate at the end
      {"a\0b"s, "a"},                                        // a last odd byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(c.le, ByteOrder::kLittleEndian), c.want);
    std::string be = c.le;
    for (std::size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
    EXPECT_EQ(Utf16ToUtf8(be, ByteOrder::kBigEndian), c.want);
  }
}

TEST(AppendUtf8Test, EveryLengthReadsBack) {
  for (char32_t cp : {U'\0', U'A', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000',
                      U'\x10FFFF'}) {
    std::string out;
    AppendUtf8(cp, out);
    char32_t back = 0;
    EXPECT_EQ(DecodeUtf8(out, &back), out.size()) << static_cast<unsigned>(cp);
    EXPECT_EQ(back, cp);
  }
}

}  // namespace
}  // namespace nomadkit::sys
