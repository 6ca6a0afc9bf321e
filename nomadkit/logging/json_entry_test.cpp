#include "nomadkit/logging/json_entry.h"

#include <gtest/gtest.h>

namespace nomadkit::logging {
namespace {

struct JsonCase {
  const char* name;
  std::string text;
  std::string json;
};

TEST(JsonEntry, TextValuesAreEscapedByteForByte) {
  const JsonCase cases[] = {
      {"plain", "Root path", R"("Root path")"},
      {"windows path", R"(C:\Tools\quayshell)", R"("C:\\Tools\\quayshell")"},
      {"double quote", R"(say "hi")", R"("say \"hi\"")"},
      {"short escapes", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"other controls", std::string("\x01\x1f\x0b", 3) + std::string(1, '\0'),
       R"("\u0001\u001f\u000b\u0000")"},
      {"delete", "\x7f", R"("\u007f")"},
      {"two-byte utf-8", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"three-byte utf-8", "\xe2\x82\xac", "\"\xe2\x82\xac\""},
      {"four-byte utf-8", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"stray byte",
       "a\xff"
       "b",
       R"("a\ufffdb")"},
      {"cut sequence", "\xc3", R"("\ufffd")"},
      {"overlong slash", "\xc0\xaf", R"("\ufffd\ufffd")"},
      {"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
      {"empty", "", R"("")"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, c.json) << c.name;
  }
}

TEST(JsonEntry, FieldsFollowInTheOrderAdded) {
  std::string entry = "{";
  AppendJsonField(entry, "level", "error");
  AppendJsonField(entry, "error", "mkdir C:\\x: Access is denied.");
  AppendJsonField(entry, "message", "Cannot create folder C:\\x");
  EXPECT_EQ(entry, R"({"level":"error","error":"mkdir C:\\x: Access is denied.",)"
                   R"("message":"Cannot create folder C:\\x")");
}

}  // namespace
}  // namespace nomadkit::logging
