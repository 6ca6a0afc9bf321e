/*
 * Runs FieldValue over a table of inputs and exact outputs, which exercises the bare check, the
 * quoting and the printability ranges through their common entry point. Escaped outputs are
 * written as raw strings, so a backslash there is a real character of the result; outputs that
 * keep non-ASCII characters spell out their UTF-8 bytes in ordinary literals.
 */
#include "nomadkit/logging/quote.h"

#include <gtest/gtest.h>

namespace nomadkit::logging {
namespace {

TEST(FieldValue, BareOrQuoted) {
  struct {
    const char* name;
    // A std::string, because one case contains a NUL byte, which would end a C string early.
    std::string text;
    std::string want;
  } cases[] = {
      {"printable ascii stays bare", "EOF", "EOF"},
      {"punctuation stays bare", "a=b,c:d/e", "a=b,c:d/e"},
      {"empty writes nothing", "", ""},
      {"blank", "exit status 1", R"("exit status 1")"},
      {"windows path",
       R"(open C:\Tools\quayshell\nomadinfo.json: The system cannot find the file specified.)",
       R"("open C:\\Tools\\quayshell\\nomadinfo.json: The system cannot find the file specified.")"},
      {"double quote", R"(a"b)", R"("a\"b")"},
      {"line breaks", "line1\nline2\r\n", R"("line1\nline2\r\n")"},
      {"named controls", "\a\b\f\t\v", R"("\a\b\f\t\v")"},
      {"other controls", std::string("\x01\x1b", 2) + std::string(1, '\0'), R"("\x01\x1b\x00")"},
      {"delete", "\x7f", R"("\u007f")"},
      {"non-ascii letters are printable", "Zugriff verweigert: \xc3\xa4\xc3\xb6\xc3\xbc",
       "\"Zugriff verweigert: \xc3\xa4\xc3\xb6\xc3\xbc\""},
      {"non-ascii without blank is still quoted", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"symbols outside the BMP", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"replacement character", "\xef\xbf\xbd", "\"\xef\xbf\xbd\""},
      {"no-break space",
       "a\xc2\xa0"
       "b",
       R"("a\u00a0b")"},
      {"zero width space", "\xe2\x80\x8b", R"("\u200b")"},
      {"line separator", "\xe2\x80\xa8", R"("\u2028")"},
      {"c1 control", "\xc2\x85", R"("\u0085")"},
      {"private use", "\xee\x80\x80", R"("\ue000")"},
      {"private use above the BMP", "\xf3\xb0\x80\x80", R"("\U000f0000")"},
      {"invalid byte", "a\xff", R"("a\xff")"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed name tells which case failed.
  for (const auto& c : cases) EXPECT_EQ(FieldValue(c.text), c.want) << c.name;
}

}  // namespace
}  // namespace nomadkit::logging
