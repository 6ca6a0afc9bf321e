/*
 * Pins down YAML 1.1 scalar typing with tables of input texts and expected results. Plain texts
 * are checked for tag and value, tagged texts for the value or the exact error message; two
 * further tests cover the base-60 form and the shortening of texts for messages. Values are
 * compared with Value's operator==, under which a NaN matches a NaN, and GoogleTest prints
 * mismatches as YAML text through PrintTo from test_print.h.
 */
#include "nomadkit/yaml/resolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "nomadkit/yaml/test_print.h"

namespace nomadkit::yaml {
namespace {

struct PlainCase {
  const char* text;
  std::string_view tag;
  Value value;
};

TEST(ResolvePlainTest, Yaml11Typing) {
  const double inf = std::numeric_limits<double>::infinity();
  // Words that all read as one value.
  const struct {
    std::vector<const char*> texts;
    std::string_view tag;
    Value value;
  } words[] = {
      {{"", "~", "null", "Null", "NULL"}, kNullTag, Value()},
      {{"y", "Y", "yes", "Yes", "YES", "on", "On", "ON", "True"}, kBoolTag, Value::Bool(true)},
      {{"n", "NO", "off", "FALSE"}, kBoolTag, Value::Bool(false)},
      {{".inf", "+.Inf"}, kFloatTag, Value::Float(inf)},
      {{".nan", ".NaN", ".NAN"}, kFloatTag, Value::Float(std::nan(""))},
  };
  // The word groups are flattened into single cases, so one loop checks everything and a failure
  // names the text that missed.
  std::vector<PlainCase> cases;
  for (const auto& w : words) {
    for (const char* text : w.texts) cases.push_back({text, w.tag, w.value});
  }
  // Many entries sit on either side of a border. "017" is octal, 1 * 8 + 7 = 15, while "09" has a
  // digit that octal lacks and comes out as the floating value 9. "1e+400", with a signed
  // exponent, is a float that overflows to infinity; "1e3" stays a text. One past the largest
  // signed value moves from Int to Uint.
  cases.insert(cases.end(), {
      {"nULL", kStrTag, Value::Text("nULL")},
      {"yEs", kStrTag, Value::Text("yEs")},
      {"1024", kIntTag, Value::Int(1024)},
      {"-17", kIntTag, Value::Int(-17)},
      {"+17", kIntTag, Value::Int(17)},
      {"1_000", kIntTag, Value::Int(1000)},
      {"0x800", kIntTag, Value::Int(2048)},
      {"0x_FF", kIntTag, Value::Int(255)},
      {"-0x10", kIntTag, Value::Int(-16)},
      {"017", kIntTag, Value::Int(15)},
      {"0", kIntTag, Value::Int(0)},
      {"0b101", kIntTag, Value::Int(5)},
      {"-0b101", kIntTag, Value::Int(-5)},
      {"9223372036854775807", kIntTag, Value::Int(std::numeric_limits<std::int64_t>::max())},
      {"-9223372036854775808", kIntTag, Value::Int(std::numeric_limits<std::int64_t>::min())},
      {"9223372036854775808", kIntTag, Value::Uint(9223372036854775808ull)},
      {"18446744073709551615", kIntTag, Value::Uint(18446744073709551615ull)},
      {"0xFFFFFFFFFFFFFFFF", kIntTag, Value::Uint(18446744073709551615ull)},
      // Too large for 64 bits: decimal digits still have the floating form.
      {"18446744073709551616", kFloatTag, Value::Float(18446744073709551616.0)},
      {"0x1FFFFFFFFFFFFFFFF", kStrTag, Value::Text("0x1FFFFFFFFFFFFFFFF")},
      {"0x", kStrTag, Value::Text("0x")},
      {"0b", kStrTag, Value::Text("0b")},
      {"0b102", kStrTag, Value::Text("0b102")},
      {"2.9", kFloatTag, Value::Float(2.9)},
      {".5", kFloatTag, Value::Float(0.5)},
      {"-.5", kFloatTag, Value::Float(-0.5)},
      {"2.5e+3", kFloatTag, Value::Float(2500)},
      {"1.5E-2", kFloatTag, Value::Float(0.015)},
      {"1_0.2_5", kFloatTag, Value::Float(10.25)},
      {"09", kFloatTag, Value::Float(9)},
      {"1e+400", kFloatTag, Value::Float(inf)},
      {"1e3", kStrTag, Value::Text("1e3")},
      {"1.", kStrTag, Value::Text("1.")},
      {".", kStrTag, Value::Text(".")},
      {"1.5e", kStrTag, Value::Text("1.5e")},
      {"1.2.3", kStrTag, Value::Text("1.2.3")},
      {"-.INF", kFloatTag, Value::Float(-inf)},
      {".iNf", kStrTag, Value::Text(".iNf")},
      {"2001-12-14", kStrTag, Value::Text("2001-12-14")},
      {"2001-12-14t21:59:43.10-05:00", kStrTag, Value::Text("2001-12-14t21:59:43.10-05:00")},
      {"1:20", kStrTag, Value::Text("1:20")},
      {"<<", kMergeTag, Value::Text("<<")},
      {"-", kStrTag, Value::Text("-")},
      {"_", kStrTag, Value::Text("_")},
      {"192.168.99.1/24", kStrTag, Value::Text("192.168.99.1/24")},
  });
  for (const auto& c : cases) {
    Resolved r = ResolvePlain(c.text);
    // The tag needs its own check: "<<" resolves to an ordinary text value, and the tag !!merge is
    // what marks it as the merge key.
    EXPECT_EQ(r.tag, c.tag) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
  }
}

// An explicit tag overrides plain typing: "123" stays a text under !!str, and "3" becomes Float(3)
// under !!float instead of an Int. !!binary yields the decoded base64 bytes, and the unknown tag
// !local leaves "12" a text.
TEST(ResolveTaggedTest, TagSetsTheType) {
  struct Case {
    const char* tag;
    const char* text;
    Value value;
  } const cases[] = {
      {"!!str", "123", Value::Text("123")},
      {"!!str", "yes", Value::Text("yes")},
      {"!!int", "0x10", Value::Int(16)},
      {"!!float", "3", Value::Float(3)},
      {"!!float", "2.5", Value::Float(2.5)},
      {"!!bool", "on", Value::Bool(true)},
      {"!!null", "~", Value()},
      {"!!binary", "aGVsbG8=", Value::Text("hello")},
      {"!!timestamp", "2001-12-14", Value::Text("2001-12-14")},
      {"!local", "12", Value::Text("12")},
  };
  for (const auto& c : cases) {
    auto [r, err] = ResolveTagged(c.tag, c.text);
    // ASSERT leaves the test at the first error, so r is compared only after a successful call.
    ASSERT_FALSE(err) << c.tag << " " << c.text << ": " << err.message();
    EXPECT_EQ(r.value, c.value) << c.tag << " " << c.text;
  }
}

// The message names the type the text has when plain, so "2.5" is reported as !!float and "1" as
// !!int. The quoted text is shortened: "one point five" has 14 characters, so its first 7 and
// "..." appear.
TEST(ResolveTaggedTest, TextOfTheWrongFormIsAnError) {
  struct Case {
    const char* tag;
    const char* text;
    const char* error;
  } const cases[] = {
      {"!!int", "abc", "cannot decode !!str `abc` as a !!int"},
      {"!!int", "2.5", "cannot decode !!float `2.5` as a !!int"},
      {"!!bool", "1", "cannot decode !!int `1` as a !!bool"},
      {"!!null", "x", "cannot decode !!str `x` as a !!null"},
      {"!!float", "one point five", "cannot decode !!str `one poi...` as a !!float"},
      {"!!binary", "***", "cannot decode !!str `***` as a !!binary"},
  };
  for (const auto& c : cases) {
    auto [r, err] = ResolveTagged(c.tag, c.text);
    EXPECT_EQ(err.message(), c.error);
  }
}

// Groups after the first have one or two digits and stay below 60, so "0:59" passes and "1:60" and
// "1:234" do not; the first may be larger, as in "190:20:30". ResolvePlain keeps "1:20" a text, so
// the writer relies on this check to quote it.
TEST(SexagesimalTest, Forms) {
  for (const char* yes : {"1:20", "-1:20", "+190:20:30", "190:20:30.15", "1:2", "0:59", "1_0:00"}) {
    EXPECT_TRUE(IsSexagesimal(yes)) << yes;
  }
  for (const char* no : {"1:60", "1:", ":20", "a:20", "1:234", "1", "1:20x", "12:30:"}) {
    EXPECT_FALSE(IsSexagesimal(no)) << no;
  }
}

// Each "ä" takes two bytes in UTF-8: ten of them are 20 bytes but still within the limit of 10
// characters. Cutting after 7 bytes would split the fourth one.
TEST(AbbreviateTest, CountsCharactersNotBytes) {
  EXPECT_EQ(Abbreviate("0123456789"), "0123456789");
  EXPECT_EQ(Abbreviate("0123456789a"), "0123456...");
  EXPECT_EQ(Abbreviate("ääääääääää"), "ääääääääää");
  EXPECT_EQ(Abbreviate("äääääääääää"), "äääääää...");
}

}  // namespace
}  // namespace nomadkit::yaml
