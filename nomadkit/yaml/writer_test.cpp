#include "nomadkit/yaml/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "nomadkit/yaml/document.h"
#include "nomadkit/yaml/keyorder.h"
#include "nomadkit/yaml/test_print.h"

namespace nomadkit::yaml {
namespace {

using namespace std::string_literals;

Value T(std::string s) { return Value::Text(std::move(s)); }

std::string MustWrite(const Value& v) {
  auto [out, err] = Write(v);
  EXPECT_FALSE(err) << err.message();
  return out;
}

Value MustRead(const std::string& text) {
  auto [doc, err] = Parse(text);
  EXPECT_FALSE(err) << err.message() << "\n" << text;
  if (err || doc->root == nullptr) return Value();
  return ToValue(*doc->root);
}

TEST(WriteTest, BlockLayout) {
  Value v = Value::MakeMap({
      {T("list"), Value::MakeList({T("a"), Value::Int(1)})},
      {T("empty_list"), Value::MakeList()},
      {T("empty_map"), Value::MakeMap()},
      {T("map"), Value::MakeMap({{T("k"), Value::Bool(true)}, {T("nil"), Value()}})},
      {T("items"), Value::MakeList({Value::MakeMap({{T("x"), Value::Int(1)}, {T("z"), Value::Int(2)}}),
                                    Value::MakeList({T("p"), T("q")}), Value::MakeList(),
                                    Value::MakeMap({{T("deep"), Value::MakeList({T("z")})}})})},
  });
  EXPECT_EQ(MustWrite(v),
            "list:\n"
            "- a\n"
            "- 1\n"
            "empty_list: []\n"
            "empty_map: {}\n"
            "map:\n"
            "  k: true\n"
            "  nil: null\n"
            "items:\n"
            "- x: 1\n"
            "  z: 2\n"
            "- - p\n"
            "  - q\n"
            "- []\n"
            "- deep:\n"
            "  - z\n");
  EXPECT_EQ(MustRead(MustWrite(v)), v);
}

TEST(WriteTest, Scalars) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Value value;
    const char* text;
  } const cases[] = {
      {Value(), "null"},
      {Value::Bool(false), "false"},
      {Value::Int(-42), "-42"},
      {Value::Uint(18446744073709551615ull), "18446744073709551615"},
      {Value::Float(2.5), "2.5"},
      {Value::Float(1), "1.0"},
      {Value::Float(-0.0), "-0.0"},
      {Value::Float(0.1), "0.1"},
      {Value::Float(1e20), "100000000000000000000.0"},
      {Value::Float(1e21), "1e+21"},
      {Value::Float(1.5e-7), "1.5e-07"},
      {Value::Float(0.0001), "0.0001"},
      {Value::Float(inf), ".inf"},
      {Value::Float(-inf), "-.inf"},
      {Value::Float(std::nan("")), ".nan"},
      // Texts: plain where plain reads back as the same text.
      {T("default"), "default"},
      {T("192.168.99.1/24"), "192.168.99.1/24"},
      {T("1e3"), "1e3"},
      {T("a,b[c]{d}"), "a,b[c]{d}"},
      {T("-x"), "-x"},
      {T("a:b"), "a:b"},
      {T("a#b"), "a#b"},
      {T("<<"), "<<"},
      {T("\xC3\xA4\xE2\x82\xAC"), "\xC3\xA4\xE2\x82\xAC"},
      // Double quotes: plain would read as another type, or sexagesimal.
      {T(""), "\"\""},
      {T("true"), "\"true\""},
      {T("yes"), "\"yes\""},
      {T("Off"), "\"Off\""},
      {T("~"), "\"~\""},
      {T("null"), "\"null\""},
      {T("1024"), "\"1024\""},
      {T("0x10"), "\"0x10\""},
      {T("2.9"), "\"2.9\""},
      {T(".inf"), "\".inf\""},
      {T("1:20"), "\"1:20\""},
      {T("-3:25:45.5"), "\"-3:25:45.5\""},
      // ... and for characters that only escapes carry.
      {T("a\tb"), "\"a\\tb\""},
      {T("bell\x07"), "\"bell\\a\""},
      {T("nul\0x"s), "\"nul\\0x\""},
      {T("cr\r\n"), "\"cr\\r\\n\""},
      {T("del\x7F"), "\"del\\x7F\""},
      {T("nel\xC2\x85"), "\"nel\\N\""},
      {T("ls\xE2\x80\xA8"), "\"ls\\L\""},
      {T("bom\xEF\xBB\xBF"), "\"bom\\uFEFF\""},
      {T("q\"\\"), "q\"\\"},
      {T("tab \"q\" \\\t"), "\"tab \\\"q\\\" \\\\\\t\""},
      // Single quotes: plain cannot carry them.
      {T(" lead"), "' lead'"},
      {T("trail "), "'trail '"},
      {T("@DATA_PATH@\\home"), "'@DATA_PATH@\\home'"},
      {T("a: b"), "'a: b'"},
      {T("a #b"), "'a #b'"},
      {T("key:"), "'key:'"},
      {T("- item"), "'- item'"},
      {T("-"), "'-'"},
      {T("it's"), "it's"},
      {T("'q'"), "'''q'''"},
      {T("*ref"), "'*ref'"},
      {T("&anchor"), "'&anchor'"},
      {T("!tag"), "'!tag'"},
      {T("%x"), "'%x'"},
      {T("`x"), "'`x'"},
      {T("[x]"), "'[x]'"},
      {T("{x}"), "'{x}'"},
      {T("#x"), "'#x'"},
      {T("|x"), "'|x'"},
      {T(">x"), "'>x'"},
      {T("---"), "'---'"},
      {T("..."), "'...'"},
      // Literal blocks for line breaks.
      {T("a\nb"), "|-\n  a\n  b"},
      {T("a\nb\n"), "|\n  a\n  b"},
      {T("a\n\nb\n\n"), "|+\n  a\n\n  b\n"},
      {T(" a\nb"), "|2-\n   a\n  b"},
      {T("tab\there\n"), "|\n  tab\there"},
      // The indentation stated whenever the text begins with a blank or a
      // line break, as libyaml's emitter does.
      {T("\n\nx"), "|2-\n\n\n  x"},
      {T("\nx\n"), "|2\n\n  x"},
      {T("\n  x\ny\n"), "|2\n\n    x\n  y"},
      {T("\n\n  x\n\n"), "|2+\n\n\n    x\n"},
      {T("  x\n"), "|2\n    x"},
      {T("\n\tx"), "|2-\n\n  \tx"},
      // ... unless the lines cannot carry the text.
      {T("\n"), "\"\\n\""},
      {T("a\n  "), "\"a\\n  \""},
      {T("a\nb\x01"), "\"a\\nb\\x01\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatScalar(c.value), c.text);
    // Each reads back as itself, as a map value and as a list item.
    Value m = Value::MakeMap({{T("k"), c.value}});
    EXPECT_EQ(MustRead(MustWrite(m)), m) << MustWrite(m);
    Value l = Value::MakeList({c.value});
    EXPECT_EQ(MustRead(MustWrite(l)), l) << MustWrite(l);
  }
}

// The float forms, pinned against std::to_chars's shortest forms: scientific
// outside 1e-4 <= |d| < 1e21, fixed inside, ".0" added to a whole number.
std::string ToCharsForm(double d) {
  char buf[400];
  auto sci = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string s(buf, sci.ptr);
  int exp = std::stoi(s.substr(s.find('e') + 1));
  if (exp < -4 || exp >= 21) return s;
  auto fix = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  std::string out(buf, fix.ptr);
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

TEST(FormatFloatTest, MatchesToCharsShortestForms) {
  std::vector<double> values = {
      0.0, -0.0, 5e-324, -5e-324, 2.2250738585072009e-308, std::numeric_limits<double>::min(),
      std::numeric_limits<double>::max(), 9007199254740993.0, 123456789012345678901.0,
      0.00009999999999999999, 0.0001, 99999999999999991611392.0, 1e21, 1e22, 1e23, 0.3,
      2.0 / 3, 1e-5, 123.456, 5e-5, 9.5, 0.95, 99.5, 999999.9999999999};
  // Powers of two: the gap below each is half the gap above.
  for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
  std::mt19937_64 rng(20261216);
  for (int i = 0; i < 40000; ++i) {
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
    // And values near the fixed range, where both forms are tried.
    values.push_back(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 140) - 100));
    values.push_back(static_cast<double>(rng() % 100000) / 1000.0);
  }
  int mismatches = 0;
  for (double d : values) {
    std::string want = ToCharsForm(d);
    if (FormatFloat(d) != want && ++mismatches <= 10) {
      ADD_FAILURE() << "value " << want << ": FormatFloat gives " << FormatFloat(d);
    }
    if (FormatFloat(-d) != "-" + want && want[0] != '-' && ++mismatches <= 10) {
      ADD_FAILURE() << "value -" << want << ": FormatFloat gives " << FormatFloat(-d);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(WriteTest, KeysNeverUseBlocksOrFolding) {
  std::string long_key(120, 'k');
  long_key[50] = ' ';
  Value v = Value::MakeMap({{T("two\nlines"), Value::Int(1)},
                            {T("<<"), Value::Int(2)},
                            {T(long_key), Value::Int(3)},
                            {Value::Int(7), Value::Int(4)},
                            {Value(), Value::Int(5)},
                            {T("true"), Value::Int(6)}});
  std::string out = MustWrite(v);
  EXPECT_EQ(out,
            "\"two\\nlines\": 1\n"
            "\"<<\": 2\n" +
                long_key + ": 3\n" +
                "7: 4\n"
                "null: 5\n"
                "\"true\": 6\n");
  EXPECT_EQ(MustRead(out), v);
}

// The writer's single quotes on their own, as the doctor's hints write a
// folder for the file: inner quotes doubled, never folded, read back whole.
TEST(WriteTest, SingleQuotedTexts) {
  const std::string long_folder = "C:\\" + std::string(30, 'a') + " " + std::string(30, 'b') + " " +
                                  std::string(30, 'c') + "\\";
  struct Case {
    std::string text;
    std::string quoted;
  } const cases[] = {
      {"C:\\Program Files\\Oracle\\VirtualBox\\", "'C:\\Program Files\\Oracle\\VirtualBox\\'"},
      {"C:\\Ann's VBox\\", "'C:\\Ann''s VBox\\'"},
      {"''", "''''''"},
      {"", "''"},
      {long_folder, "'" + long_folder + "'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SingleQuoted(c.text), c.quoted);
    EXPECT_EQ(MustRead("k: " + c.quoted + "\n"), Value::MakeMap({{T("k"), T(c.text)}})) << c.quoted;
  }
}

TEST(WriteTest, FoldsLongTextsAtColumn80) {
  std::string words;
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict, its bug
  // 105329) on a text literal + std::string.
  for (int i = 0; i < 40; ++i) {
    if (i > 0) words += ' ';
    words += "word";
    words += std::to_string(i);
  }
  struct Case {
    std::string text;
  } const cases[] = {{words}, {words + ": x"}, {words + "\t"}, {"a  b " + words}};
  for (const auto& c : cases) {
    Value v = Value::MakeMap({{T("k"), Value::MakeMap({{T("v"), T(c.text)}})},
                              {T("l"), Value::MakeList({T(c.text)})}});
    std::string out = MustWrite(v);
    // Lines are broken at the first blank past column 80, and only there.
    std::size_t start = 0, longest = 0;
    int lines = 0;
    while (start < out.size()) {
      std::size_t nl = out.find('\n', start);
      longest = std::max(longest, nl - start);
      start = nl + 1;
      ++lines;
    }
    EXPECT_LE(longest, 80u + 8u) << out;
    EXPECT_GT(longest, 80u) << out;
    EXPECT_GT(lines, 6) << out;
    EXPECT_EQ(MustRead(out), v) << out;
  }
}

TEST(KeyOrderTest, NaturalOrder) {
  // Null, then booleans and numbers by value, then texts in natural order:
  // letters by code ("B" before "a"), non-letters before letters, digit
  // runs by value ("a2" before "a10"), prefixes first.
  const std::vector<Value> want = {
      Value(),      Value::Int(-5), Value::Bool(false), Value::Float(0.5), Value::Bool(true),
      Value::Int(2), Value::Uint(18446744073709551615ull),
      T(""),        T("-"),   T("1"),   T("2"),   T("10"),   T("B"),  T("a"),
      T("a1"),      T("a2"),  T("a10"), T("a010"), T("ab"),  T("b"),  T("b-"), T("ba")};
  std::vector<Value> keys = want;
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(keys.begin(), keys.end(), rng);
    std::stable_sort(keys.begin(), keys.end(), KeyLess);
    EXPECT_EQ(keys, want);
  }
}

TEST(KeyOrderTest, OneOrderWhateverTheInputOrder) {
  // Keys found by fuzzing: comparing digits only from the first difference on
  // made "maf1T2" < "maf082..." < "maf0af0@p" < "maf1T2", so the rendered
  // order depended on the order the keys were read in.
  const std::vector<Value> keys = {T("maf0af0@p"), T("maf082ttp::s! r!tmaf0@,p"), T("maf1T2"),
                                   T("maf082ttp::s! r!tma,p"), T("maf0@p"), T("ma0@p"),
                                   T("maf1maf0@p"), T("maf4@p"), T("a19"), T("a100"),
                                   T("a019"), T("x-"), T("x:"), T("x0")};
  for (const Value& a : keys) {
    EXPECT_FALSE(KeyLess(a, a));
    for (const Value& b : keys) {
      if (KeyLess(a, b)) {
        EXPECT_FALSE(KeyLess(b, a));
      }
      for (const Value& c : keys) {
        if (KeyLess(a, b) && KeyLess(b, c)) {
          EXPECT_TRUE(KeyLess(a, c)) << a.as_text() << " < " << b.as_text() << " < " << c.as_text();
        }
      }
    }
  }
  std::vector<Value> first = keys;
  std::stable_sort(first.begin(), first.end(), KeyLess);
  std::vector<Value> shuffled = keys;
  std::mt19937 rng(11);
  for (int round = 0; round < 50; ++round) {
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    std::vector<Value> sorted = shuffled;
    std::stable_sort(sorted.begin(), sorted.end(), KeyLess);
    ASSERT_EQ(sorted, first);
  }
  // Whole digit runs compare by value: 19 before 100; an equal value with a
  // leading zero after the shorter run; '-' (below '0') before a number,
  // ':' (above '9') after it.
  auto pos = [&](const char* k) { return std::find(first.begin(), first.end(), T(k)) - first.begin(); };
  EXPECT_LT(pos("a19"), pos("a019"));
  EXPECT_LT(pos("a019"), pos("a100"));
  EXPECT_LT(pos("x-"), pos("x0"));
  EXPECT_LT(pos("x0"), pos("x:"));
}

TEST(KeyOrderTest, SortKeysSortsEveryMapAndKeepsSharing) {
  Value inner = Value::MakeMap({{T("b"), Value::Int(1)}, {T("a"), Value::Int(2)}});
  Value v = Value::MakeMap({{T("q"), inner}, {T("p"), Value::MakeList({inner, inner})}});
  auto [sorted, err] = SortKeys(v);
  ASSERT_FALSE(err);
  EXPECT_EQ(MustWrite(sorted),
            "p:\n"
            "- a: 2\n"
            "  b: 1\n"
            "- a: 2\n"
            "  b: 1\n"
            "q:\n"
            "  a: 2\n"
            "  b: 1\n");
  const auto& list = sorted.as_map()[0].second.as_list();
  EXPECT_EQ(list[0].identity(), list[1].identity());
}

TEST(WriteTest, DeepValuesBuiltInCodeAreRefused) {
  Value v = T("x");
  for (int i = 0; i < kMaxDepth + 5; ++i) v = Value::MakeList({v});
  EXPECT_NE(Write(v).err.message().find("nested deeper than"), std::string::npos);
  EXPECT_NE(SortKeys(v).err.message().find("nested deeper than"), std::string::npos);
}

// Round trip over generated values: texts assembled from pieces that need
// every style (plain, double and single quotes, literal blocks, folding).
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string Text() {
    static const char* const pieces[] = {
        "a",   "word", " ",   "  ",  "\n",   "\t", ":",  ": ",  " #", "#",  "-",   "- ",  "@",
        "'",   "\"",   "\\",  "yes", "no",   "~",  "1",  "0x1", "1.5", "1:2", "\x01", "\r", "\xC3\xA4",
        "\xE2\x80\xA8",   "\xC2\x85", "%",  "!",  "*",  "&",   "|",   ">",  "[",  "{",   ",",  "<<",
        "---", "...",  "null", ".inf", "e+3", "long words that go on and on and on and on"};
    std::string s;
    int n = Pick(6);
    for (int i = 0; i < n; ++i) s += pieces[Pick(std::size(pieces))];
    return s;
  }

  Value Any(int depth) {
    switch (Pick(depth > 3 ? 7 : 9)) {
      case 0: return Value();
      case 1: return Value::Bool(Pick(2) == 1);
      case 2: return Value::Int(static_cast<std::int64_t>(rng_()) - (1ll << 31));
      case 3: return Value::Float(std::ldexp(static_cast<double>(rng_()), Pick(200) - 100));
      case 4: return Value::Uint(0x8000000000000000ull + rng_());
      case 5:
      case 6: return T(Text());
      case 7: {
        Value::List l;
        for (int i = Pick(4); i > 0; --i) l.push_back(Any(depth + 1));
        return Value::MakeList(std::move(l));
      }
      default: {
        Value::Map m;
        for (int i = Pick(4); i > 0; --i) {
          Value k = Pick(5) == 0 ? Any(4) : T(Text());
          Value v = Any(depth + 1);
          // Keys are unique: a repeated one replaces the value in its place.
          auto same = std::find_if(m.begin(), m.end(), [&](const auto& e) { return e.first == k; });
          if (same != m.end()) {
            same->second = std::move(v);
          } else {
            m.emplace_back(std::move(k), std::move(v));
          }
        }
        return Value::MakeMap(std::move(m));
      }
    }
  }

 private:
  int Pick(std::size_t n) { return static_cast<int>(rng_() % n); }
  std::mt19937 rng_;
};

TEST(WriteTest, RoundTripProperty) {
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    Generator g(seed);
    Value v = Value::MakeMap({{T("v"), g.Any(0)}, {T("t"), T(g.Text())}});
    std::string out = MustWrite(v);
    ASSERT_EQ(MustRead(out), v) << "seed " << seed << ":\n" << out;
  }
}

}  // namespace
}  // namespace nomadkit::yaml
