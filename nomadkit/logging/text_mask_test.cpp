#include "nomadkit/logging/text_mask.h"

#include <gtest/gtest.h>

namespace nomadkit::logging {
namespace {

TEST(TextMaskTest, MasksEachTextWhereItMay) {
  TextMask mask;
  for (const char* s : {"Zq4ss", "p#Zq4ss/x", "abc", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "", "ab"}) {
    mask.Add(s);
  }
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"Zq4ss", "xxxxx"},
      {"token Zq4ss and Zq4ss", "token xxxxx and xxxxx"},
      {"http://u:p#Zq4ss/x@h", "http://u:xxxxx@h"},  // the longer one wins
      {"Zq4ssZq4ss", "xxxxx"},                         // touching occurrences become one
      {"Zq4s", "Zq4s"},
      {"abc", "xxxxx"},  // shorter than four characters: whole texts only
      {"abc def", "abc def"},
      {"ab", "xxxxx"},
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F!", "xxxxx!"},  // four characters, eight bytes
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mask.Apply(c.in), c.out) << c.in;
  EXPECT_TRUE(TextMask().empty());
  EXPECT_EQ(TextMask().Apply("Zq4ss"), "Zq4ss");
}

TEST(TextMaskTest, OverlappingSecretsLeaveNothingOfEither) {
  TextMask mask;
  mask.Add("abcdef");
  mask.Add("defghi");
  EXPECT_EQ(mask.Apply("1abcdefghi2"), "1xxxxx2");
}

}  // namespace
}  // namespace nomadkit::logging
