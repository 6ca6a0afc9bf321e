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

// Occurrences of a text that overlap themselves ("aaaa" twice in "aaaaa")
// are all found: nothing of the second is left.
TEST(TextMaskTest, SelfOverlappingOccurrences) {
  TextMask mask;
  mask.Add("abab");
  EXPECT_EQ(mask.Apply("x ababab y"), "x xxxxx y");
  mask.Add("aaaa");
  EXPECT_EQ(mask.Apply("aaaaaa"), "xxxxx");
}

std::vector<std::pair<std::size_t, std::size_t>> DigitsRule(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t i = text.find_first_of("0123456789"); i != std::string_view::npos;
       i = text.find_first_of("0123456789", i + 1)) {
    out.emplace_back(i, i + 1);
  }
  return out;
}

// A text the rules have masked already is masked for the texts added alone.
TEST(TextMaskTest, RulesAppliedOnceOnly) {
  TextMask mask;
  mask.Add("hunter2");
  mask.Add("pw");
  mask.SetRules(&DigitsRule);
  EXPECT_EQ(mask.Apply("pin 1234 hunter2"), "pin xxxxx xxxxx");
  EXPECT_EQ(mask.ApplyWithoutRules("pin 1234 hunter2"), "pin 1234 xxxxx");
  EXPECT_EQ(mask.ApplyWithoutRules("pw"), "xxxxx");
  EXPECT_EQ(mask.ApplyWithoutRules("pin 1234"), "pin 1234");
}

// Ranges that overlap or touch are one xxxxx; ranges apart stay apart, and
// ranges past the text's end are cut to it.
TEST(TextMaskTest, MaskRanges) {
  EXPECT_EQ(MaskRanges("0123456789", {{2, 4}, {4, 6}}), "01xxxxx6789");
  EXPECT_EQ(MaskRanges("0123456789", {{5, 7}, {2, 6}}), "01xxxxx789");
  EXPECT_EQ(MaskRanges("0123456789", {{1, 2}, {3, 4}}), "0xxxxx2xxxxx456789");
  EXPECT_EQ(MaskRanges("0123", {{2, 9}, {3, 3}}), "01xxxxx");
  EXPECT_EQ(MaskRanges("0123", {}), "0123");
}

}  // namespace
}  // namespace nomadkit::logging
