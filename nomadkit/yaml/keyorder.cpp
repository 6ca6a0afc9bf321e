#include "nomadkit/yaml/keyorder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "nomadkit/sys/utf8.h"
#include "nomadkit/yaml/document.h"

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

long double Number(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kBool: return v.as_bool() ? 1 : 0;
    case Value::Kind::kInt: return static_cast<long double>(v.as_int());
    case Value::Kind::kUint: return static_cast<long double>(v.as_uint());
    default: return static_cast<long double>(v.as_float());
  }
}

// Decodes the character at s[i] and advances i; a byte that starts no valid
// sequence stands for itself.
char32_t NextChar(std::string_view s, std::size_t& i) {
  char32_t cp;
  if (std::size_t len = sys::DecodeUtf8(s.substr(i), &cp); len != 0) {
    i += len;
    return cp;
  }
  return static_cast<unsigned char>(s[i++]);
}

bool IsLetter(char32_t c) {
  // ASCII letters, and every character beyond ASCII that is not a space or
  // punctuation mark of Latin-1.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  return c != 0xD7 && c != 0xF7;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

std::u32string Chars(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) out += NextChar(s, i);
  return out;
}

// -1, 0, 1 for the digit runs a[i, ea) and b[j, eb), by numeric value. No
// overflow whatever their length: without leading zeros the longer run is
// larger, runs of equal length compare digit by digit.
int CompareRuns(const std::u32string& a, std::size_t i, std::size_t ea, const std::u32string& b,
                std::size_t j, std::size_t eb) {
  while (i < ea && a[i] == '0') ++i;
  while (j < eb && b[j] == '0') ++j;
  if (ea - i != eb - j) return ea - i < eb - j ? -1 : 1;
  for (; i < ea; ++i, ++j) {
    if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
  }
  return 0;
}

// Natural order of texts, read as a sequence of symbols: each whole run of
// digits is one number, every other character stands for itself. Symbols
// compare as follows: letters by their code, any non-letter before any letter,
// two numbers by value (equal values: the shorter run first), other
// non-letters by their code. A number's first digit lies in '0'..'9', a range
// no other symbol has, so numbers sit between the non-letters below '0' and
// those above '9'. Comparing whole runs, rather than the digits from the first
// difference on, keeps the order transitive: "x0a" < "x1" < "x02" < "x0a"
// cannot happen, so a map's keys come out in one order whatever order they
// were read in.
bool TextLess(std::string_view as, std::string_view bs) {
  const std::u32string a = Chars(as), b = Chars(bs);
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ea = i, eb = j;
      while (ea < a.size() && IsDigit(a[ea])) ++ea;
      while (eb < b.size() && IsDigit(b[eb])) ++eb;
      if (int c = CompareRuns(a, i, ea, b, j, eb); c != 0) return c < 0;
      if (ea - i != eb - j) return ea - i < eb - j;
      i = ea;
      j = eb;
      continue;
    }
    if (a[i] == b[j]) {
      ++i;
      ++j;
      continue;
    }
    const bool al = IsLetter(a[i]), bl = IsLetter(b[j]);
    if (al && bl) return a[i] < b[j];
    if (al || bl) return bl;  // the non-letter first
    return a[i] < b[j];
  }
  return i == a.size() && j < b.size();  // a prefix first
}

class Sorter {
 public:
  Result<Value> Sort(const Value& v, int depth) {
    if (v.is_scalar()) return {v, {}};
    if (depth > kMaxDepth) {
      return {{}, Error("yaml: value nested deeper than " + std::to_string(kMaxDepth) + " levels")};
    }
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
        entries.emplace_back(k, std::move(sorted));
      }
      // Sorted through their positions: GCC 12 warns falsely
      // (-Wmaybe-uninitialized, in std::rotate's swaps of a variant) when the
      // sort moves the entries themselves, and no pragma here reaches that
      // instantiation.
      std::vector<std::size_t> order(entries.size());
      std::iota(order.begin(), order.end(), std::size_t{0});
      std::stable_sort(order.begin(), order.end(), [&entries](std::size_t x, std::size_t y) {
        return KeyLess(entries[x].first, entries[y].first);
      });
      Value::Map sorted_entries;
      sorted_entries.reserve(entries.size());
      for (std::size_t i : order) sorted_entries.push_back(std::move(entries[i]));
      entries = std::move(sorted_entries);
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
    return static_cast<int>(a.kind()) < static_cast<int>(b.kind());
  }
  if (ra == 2) return TextLess(a.as_text(), b.as_text());
  return false;
}

Result<Value> SortKeys(const Value& v) {
  Sorter s;
  return s.Sort(v, 1);
}

}  // namespace nomadkit::yaml
