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

// Each byte that is not part of valid UTF-8 becomes one U+FFFD, and nothing
// else changes: a console or a log shows the text around it whole.
TEST(LenientUtf8Test, BadBytesBecomeReplacementCharacters) {
  const struct {
    const char* name;
    std::string bytes;
    std::u16string utf16;
  } cases[] = {
      {"empty", "", u""},
      {"ascii and NUL", "a\0b"s, u"a\0b"s},
      {"two-byte", "f\xC3\xBCr", u"f\u00FCr"},
      {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
      {"U+FFFF", "\xEF\xBF\xBF", u"\uFFFF"},
      {"four-byte as a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"latin-1 byte", "f\xFCr", u"f\uFFFDr"},
      {"latin-1 word", "\xE9t\xE9", u"\uFFFDt\uFFFD"},
      {"cut two-byte at the end", "ab\xC3", u"ab\uFFFD"},
      {"cut three-byte in the middle", "\xE2\x82x", u"\uFFFD\uFFFDx"},
      {"cut four-byte", "\xF0\x9F\x98 ", u"\uFFFD\uFFFD\uFFFD "},
      {"lone continuation", "\x80\xBF", u"\uFFFD\uFFFD"},
      {"high surrogate in UTF-8", "\xED\xA0\xBD", u"\uFFFD\uFFFD\uFFFD"},
      {"low surrogate in UTF-8", "\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"a pair written as two UTF-8 surrogates", "\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"five-byte form", "\xF8\x88", u"\uFFFD\uFFFD"},
      {"bad byte before a good sequence", "\xC3\xC3\xA4", u"\uFFFD\u00E4"},
      {"bad byte after a long ASCII run", "0123456789abcdef\xFFtail", u"0123456789abcdef\uFFFDtail"},
      {"sequence across an eight-byte step", "0123456\xC3\xA4" "89abcdef", u"0123456\u00E4" "89abcdef"},
      {"cut sequence at the end of a long text", "0123456789abcdef\xE2\x82", u"0123456789abcdef\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LenientUtf16(c.bytes), c.utf16) << c.name;
    // The UTF-8 reading says the same, and is valid UTF-8.
    std::string want;
    for (std::size_t i = 0; i < c.utf16.size(); ++i) {
      char32_t cp = c.utf16[i];
      if (cp >= 0xD800 && cp <= 0xDBFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (c.utf16[++i] - 0xDC00);
      AppendUtf8(cp, want);
    }
    EXPECT_EQ(LenientUtf8(c.bytes), want) << c.name;
    EXPECT_TRUE(IsValidUtf8(LenientUtf8(c.bytes))) << c.name;
    EXPECT_EQ(IsValidUtf8(c.bytes), LenientUtf8(c.bytes) == c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace nomadkit::sys
