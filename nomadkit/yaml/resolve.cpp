/*
 * Turns the text of a YAML scalar into a short tag and a typed value. ResolvePlain tries the forms
 * from the narrowest to the widest: null and boolean words, the merge key, infinities and
 * not-a-number, integers, then floats; whatever fits none is text, so it cannot fail.
 * ResolveTagged applies an explicit tag and leans on ResolvePlain for numbers and for naming the
 * type in its error. The code keeps no state between calls, and the value parsers write their
 * output only when they succeed.
 */
#include "nomadkit/yaml/resolve.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "nomadkit/sys/base64.h"

namespace nomadkit::yaml {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exact, case-sensitive comparison: just the listed spellings match, so "Null" is a null word but
// "nULL" stays text.
bool OneOf(std::string_view text, std::initializer_list<std::string_view> words) {
  for (auto w : words) {
    if (text == w) return true;
  }
  return false;
}

// Drops underscores wherever they stand, so "1_000" and "1__000_" both read as 1000. A lone "_"
// becomes empty, which both number parsers refuse.
std::string WithoutUnderscores(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '_') out += c;
  }
  return out;
}

// An unsigned integer in the given base: every character a digit of that
// base, at least one, and the value within 64 bits.
bool ParseMagnitude(std::string_view digits, int base, std::uint64_t& out) {
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, out, base);
  // from_chars stops at the first character that is no digit of the base, so success alone is not
  // enough: "12a" would pass as 12 without the end check. It takes no sign for unsigned types
  // either, which refuses "+-5".
  return ec == std::errc() && ptr == end;
}

// Integer forms, underscores already removed: [-+]?(decimal | 0x hex |
// 0 octal | 0b binary). A magnitude beyond the signed range is unsigned when
// positive; anything beyond 64 bits is no integer.
bool ParseInteger(std::string_view s, Value& out) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::uint64_t mag = 0;
  bool ok = false;
  // A bare "0x" or "0b" is too short for its branch and falls to the octal one, where the letter
  // is no digit, so it ends as no integer. A lone "0" is read as decimal.
  if (s.size() > 2 && s[0] == '0' && s[1] == 'x') {
    ok = ParseMagnitude(s.substr(2), 16, mag);
  } else if (s.size() > 2 && s[0] == '0' && s[1] == 'b') {
    ok = ParseMagnitude(s.substr(2), 2, mag);
  } else if (s.size() > 1 && s[0] == '0') {
    ok = ParseMagnitude(s.substr(1), 8, mag);
  } else {
    ok = ParseMagnitude(s, 10, mag);
  }
  if (!ok) return false;
  constexpr std::uint64_t kMaxSigned = std::numeric_limits<std::int64_t>::max();
  if (negative) {
    // The negative range reaches one further than the positive. Magnitude 9223372036854775808 is
    // the minimum itself and is returned directly, since it does not fit the signed type before
    // negation.
    if (mag > kMaxSigned + 1) return false;
    out = Value::Int(mag == kMaxSigned + 1 ? std::numeric_limits<std::int64_t>::min()
                                           : -static_cast<std::int64_t>(mag));
  } else if (mag <= kMaxSigned) {
    out = Value::Int(static_cast<std::int64_t>(mag));
  } else {
    out = Value::Uint(mag);
  }
  return true;
}

// Floating forms, underscores already removed: [-+]? digits with an optional
// point that is followed by at least one digit, then an optional exponent with
// a mandatory sign. 1e3 and 1. are not floating values.
bool ParseFloat(std::string_view s, Value& out) {
  // The shape is checked by hand first because from_chars is more generous: it would also take
  // "1e3" or "inf".
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  std::size_t int_digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++int_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::size_t frac = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++frac;
    // A point needs a digit after it but none before: ".5" passes, "1." does not.
    if (frac == 0) return false;
  } else if (int_digits == 0) {
    return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i >= s.size() || (s[i] != '-' && s[i] != '+')) return false;
    ++i;
    std::size_t exp = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  if (i != s.size()) return false;
  // from_chars takes no leading '+'.
  std::string_view num = s;
  if (!num.empty() && num[0] == '+') num.remove_prefix(1);
  double d = 0;
  auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), d);
  if (ptr != num.data() + num.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Overflow gives an infinity, underflow zero, with the sign of the text.
    bool neg = num[0] == '-';
    bool big = false;
    auto e = num.find_first_of("eE");
    if (e != std::string_view::npos) big = num[e + 1] == '+';
    else big = true;
    d = big ? std::numeric_limits<double>::infinity() : 0.0;
    if (neg) d = -d;
  } else if (ec != std::errc()) {
    return false;
  }
  out = Value::Float(d);
  return true;
}

bool ParseSpecialFloat(std::string_view s, Value& out) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  if (OneOf(s, {".inf", ".Inf", ".INF", "+.inf", "+.Inf", "+.INF"})) {
    out = Value::Float(kInf);
    return true;
  }
  if (OneOf(s, {"-.inf", "-.Inf", "-.INF"})) {
    out = Value::Float(-kInf);
    return true;
  }
  if (OneOf(s, {".nan", ".NaN", ".NAN"})) {
    out = Value::Float(std::numeric_limits<double>::quiet_NaN());
    return true;
  }
  return false;
}

bool IsNullWord(std::string_view s) { return OneOf(s, {"", "~", "null", "Null", "NULL"}); }

// Gives 1 for true, 0 for false and -1 for no boolean word, so callers must test the sign before
// using the result as a truth value.
int BoolWord(std::string_view s) {
  if (OneOf(s, {"y", "Y", "yes", "Yes", "YES", "true", "True", "TRUE", "on", "On", "ON"})) return 1;
  if (OneOf(s, {"n", "N", "no", "No", "NO", "false", "False", "FALSE", "off", "Off", "OFF"})) return 0;
  return -1;
}

}  // namespace

// "tag:yaml.org,2002:int" becomes "!!int"; a tag without that prefix, such as "!t", is returned
// unchanged.
std::string ShortTag(std::string_view tag) {
  constexpr std::string_view kPrefix = "tag:yaml.org,2002:";
  if (tag.substr(0, kPrefix.size()) == kPrefix) {
    return "!!" + std::string(tag.substr(kPrefix.size()));
  }
  return std::string(tag);
}

Resolved ResolvePlain(std::string_view text) {
  // Has to come first: the empty text is a null word, so text[0] further down always exists.
  if (IsNullWord(text)) return {std::string(kNullTag), Value()};
  if (int b = BoolWord(text); b >= 0) return {std::string(kBoolTag), Value::Bool(b == 1)};
  if (text == "<<") return {std::string(kMergeTag), Value::Text("<<")};
  Value v;
  if (ParseSpecialFloat(text, v)) return {std::string(kFloatTag), v};
  // Only texts that begin like a number can be one.
  char c = text[0];
  if (IsDigit(c) || c == '-' || c == '+' || c == '.' || c == '_') {
    std::string plain = WithoutUnderscores(text);
    // Integers go before floats because ParseFloat also accepts bare digits. That is how a whole
    // number beyond 64 bits, refused here, still becomes a float.
    if (ParseInteger(plain, v)) return {std::string(kIntTag), v};
    if (ParseFloat(plain, v)) return {std::string(kFloatTag), v};
  }
  return {std::string(kStrTag), Value::Text(std::string(text))};
}

Result<Resolved> ResolveTagged(std::string_view tag, std::string_view text) {
  auto fail = [&]() {
    Resolved plain = ResolvePlain(text);
    // The message names the type the text would have without a tag, as in "cannot decode !!float
    // `1.5` as a !!int". A merge key is shown as a string.
    std::string shown = plain.tag == kMergeTag ? std::string(kStrTag) : plain.tag;
    return Result<Resolved>{{}, Error("cannot decode " + shown + " `" + Abbreviate(text) +
                                      "` as a " + std::string(tag))};
  };
  if (tag == kStrTag || tag == kTimestampTag) {
    return {{std::string(kStrTag), Value::Text(std::string(text))}, {}};
  }
  if (tag == kNullTag) {
    if (!IsNullWord(text)) return fail();
    return {{std::string(kNullTag), Value()}, {}};
  }
  if (tag == kBoolTag) {
    int b = BoolWord(text);
    if (b < 0) return fail();
    return {{std::string(kBoolTag), Value::Bool(b == 1)}, {}};
  }
  if (tag == kIntTag) {
    Resolved r = ResolvePlain(text);
    if (r.tag != kIntTag) return fail();
    return {r, {}};
  }
  if (tag == kFloatTag) {
    Resolved r = ResolvePlain(text);
    // An integer is widened under a float tag, so "12" gives 12.0, whether it was held signed or
    // unsigned.
    if (r.tag == kIntTag) {
      double d = r.value.kind() == Value::Kind::kInt ? static_cast<double>(r.value.as_int())
                                                     : static_cast<double>(r.value.as_uint());
      return {{std::string(kFloatTag), Value::Float(d)}, {}};
    }
    if (r.tag != kFloatTag) return fail();
    return {r, {}};
  }
  if (tag == kBinaryTag) {
    std::string decoded;
    if (!sys::DecodeBase64(text, decoded)) return fail();
    // The decoded bytes are handed on as an ordinary string; the binary tag is not kept.
    return {{std::string(kStrTag), Value::Text(std::move(decoded))}, {}};
  }
  if (tag == kMergeTag) {
    return {{std::string(kMergeTag), Value::Text(std::string(text))}, {}};
  }
  // Local and unknown tags: the text as written.
  return {{std::string(kStrTag), Value::Text(std::string(text))}, {}};
}

// Recognizes base-60 forms such as "1:30" or "190:20:30.15"; it only tests the shape and computes
// no value.
bool IsSexagesimal(std::string_view s) {
  // [-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\.[0-9_]*)?
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  if (i >= s.size() || !IsDigit(s[i])) return false;
  while (i < s.size() && (IsDigit(s[i]) || s[i] == '_')) ++i;
  int groups = 0;
  while (i < s.size() && s[i] == ':') {
    ++i;
    std::size_t start = i;
    while (i < s.size() && IsDigit(s[i]) && i - start < 2) ++i;
    std::size_t n = i - start;
    if (n == 0) return false;
    if (n == 2 && s[start] > '5') return false;
    ++groups;
  }
  if (groups == 0) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && (IsDigit(s[i]) || s[i] == '_')) ++i;
  }
  return i == s.size();
}

std::string Abbreviate(std::string_view text) {
  // Count characters, not bytes, so a multi-byte character is never split.
  std::size_t chars = 0;
  std::size_t cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character. The cut
    // falls where the eighth character starts, which keeps seven.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == 7) cut = i;
      ++chars;
    }
  }
  // Up to ten characters stay whole. Eleven, as in "abcdefghijk", become "abcdefg...", so the
  // result never exceeds ten characters.
  if (chars <= 10) return std::string(text);
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace nomadkit::yaml
