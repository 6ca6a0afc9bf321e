/*
 * Rebuilds a YAML value with the entries of each map in a fixed order. The sorter walks down lists
 * and maps, sorts children before their parent, and remembers finished collections by identity.
 * Keys compare first by rank, then numbers by value and texts character by character, with letters
 * after other characters and digit runs weighed as numbers. Lists keep their order, and the input
 * is left as it is.
 */
#include "nomadkit/pkg/yaml/keyorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "nomadkit/pkg/yaml/document.h"

namespace nomadkit::yaml {
namespace {

// 0: null, 1: booleans and numbers, 2: texts, 3: collections.
int Rank(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kNull: return 0;
    case Value::Kind::kBool:
    case Value::Kind::kInt:
    case Value::Kind::kUint:
    case Value::Kind::kFloat: return 1;
    case Value::Kind::kText: return 2;
    default: return 3;
  }
}

// Only for values of rank 1: whatever is not a boolean or integer is read as a float.
long double Number(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kBool: return v.as_bool() ? 1 : 0;
    case Value::Kind::kInt: return static_cast<long double>(v.as_int());
    case Value::Kind::kUint: return static_cast<long double>(v.as_uint());
    default: return static_cast<long double>(v.as_float());
  }
}

// Decodes the character at s[i] and advances i; an invalid byte stands for
// itself.
char32_t NextChar(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len <= 1 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return c;
  }
  // Keeps the payload bits of the lead byte: for length 3 the mask is 0xFF >> 4 = 0x0F.
  char32_t cp = c & (0xFF >> (len + 1));
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<std::size_t>(len);
  return cp;
}

bool IsLetter(char32_t c) {
  // ASCII letters, and every character beyond ASCII that is not a space or
  // punctuation mark of Latin-1.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  // These three are the ordinal signs and the micro sign; the two excluded below are the
  // multiplication and division signs.
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  return c != 0xD7 && c != 0xF7;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

std::u32string Chars(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) out += NextChar(s, i);
  return out;
}

// -1, 0, 1 for the digit runs starting at a[i] and b[i], by numeric value.
int CompareRuns(const std::u32string& a, const std::u32string& b, std::size_t i, std::size_t& ea,
                std::size_t& eb) {
  ea = i;
  while (ea < a.size() && IsDigit(a[ea])) ++ea;
  eb = i;
  while (eb < b.size() && IsDigit(b[eb])) ++eb;
  // Compare without leading zeros: the longer run is larger, equal lengths
  // compare digit by digit. No overflow whatever the length.
  std::size_t sa = i, sb = i;
  while (sa < ea && a[sa] == '0') ++sa;
  while (sb < eb && b[sb] == '0') ++sb;
  // With "9" against "10" the lengths are 1 and 2, so 9 is smaller without looking at a digit.
  if (ea - sa != eb - sb) return ea - sa < eb - sb ? -1 : 1;
  for (; sa < ea; ++sa, ++sb) {
    if (a[sa] != b[sb]) return a[sa] < b[sb] ? -1 : 1;
  }
  return 0;
}

bool TextLess(std::string_view as, std::string_view bs) {
  std::u32string a = Chars(as), b = Chars(bs);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    bool al = IsLetter(a[i]), bl = IsLetter(b[i]);
    if (al && bl) return a[i] < b[i];
    if (al || bl) return bl;  // the non-letter first
    // One side may be a symbol; its run is empty, so it sorts before any digit, even ':' whose
    // code is higher. For "a01" and "a1" the values match and the shorter run puts "a1" first.
    if (IsDigit(a[i]) || IsDigit(b[i])) {
      std::size_t ea, eb;
      int c = CompareRuns(a, b, i, ea, eb);
      if (c != 0) return c < 0;
      if (ea != eb) return ea < eb;  // equal values: fewer leading zeros first
    }
    // Only two differing symbols get here, since equal digit runs of equal length would not differ
    // at i.
    return a[i] < b[i];
  }
  // One text is a prefix of the other here, and the shorter goes first.
  return a.size() < b.size();
}

class Sorter {
 public:
  Result<Value> Sort(const Value& v, int depth) {
    if (v.is_scalar()) return {v, {}};
    // Depth starts at 1 and scalars have returned already, so kMaxDepth nested collections pass
    // and one more fails.
    if (depth > kMaxDepth) {
      return {{}, Error("yaml: value nested deeper than " + std::to_string(kMaxDepth) + " levels")};
    }
    // A collection reached by several paths, as through a YAML alias, is sorted once and its
    // result reused.
    if (auto it = done_.find(v.identity()); it != done_.end()) return {it->second, {}};
    Value out;
    if (v.kind() == Value::Kind::kList) {
      Value::List items;
      items.reserve(v.as_list().size());
      for (const Value& item : v.as_list()) {
        auto [sorted, err] = Sort(item, depth + 1);
        if (err) return {{}, err};
        items.push_back(std::move(sorted));
      }
      out = Value::MakeList(std::move(items));
    } else {
      Value::Map entries;
      entries.reserve(v.as_map().size());
      for (const auto& [k, val] : v.as_map()) {
        auto [sorted, err] = Sort(val, depth + 1);
        if (err) return {{}, err};
        // The key is carried over as it is; a map used as a key is not sorted inside.
        entries.emplace_back(k, std::move(sorted));
      }
      // Stability matters because KeyLess calls any two collection keys equal; those keep their
      // input order.
      std::stable_sort(entries.begin(), entries.end(),
                       [](const auto& x, const auto& y) { return KeyLess(x.first, y.first); });
      out = Value::MakeMap(std::move(entries));
    }
    done_.emplace(v.identity(), out);
    return {out, {}};
  }

 private:
  std::unordered_map<const void*, Value> done_;
};

}  // namespace

bool KeyLess(const Value& a, const Value& b) {
  int ra = Rank(a), rb = Rank(b);
  if (ra != rb) return ra < rb;
  if (ra == 1) {
    long double x = Number(a), y = Number(b);
    bool nx = std::isnan(x), ny = std::isnan(y);
    if (nx || ny) {
      if (nx != ny) return nx;  // not-a-number before every number
    } else if (x != y) {
      return x < y;
    }
    // Equal numbers of different kinds, such as 1 and 1.0, still need a fixed order, so the kind
    // decides.
    return static_cast<int>(a.kind()) < static_cast<int>(b.kind());
  }
  if (ra == 2) return TextLess(a.as_text(), b.as_text());
  return false;
}

Result<Value> SortKeys(const Value& v) {
  // A new sorter for each call keeps the remembered addresses from outliving the tree they point
  // into.
  Sorter s;
  return s.Sort(v, 1);
}

}  // namespace nomadkit::yaml
