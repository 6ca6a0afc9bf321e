// The "read config:" entry: the configuration file's text with the secrets'
// values rewritten where the parser found them, and, after a point where it
// could not read on, where a line shows them.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "nomadkit/secrets.h"
#include "nomadkit/yaml/document.h"
#include "nomadkit/yaml/resolve.h"

namespace nomadkit {
namespace {

using yaml::Node;

// A byte range of the text shown as xxxxx; empty to insert it.
struct Edit {
  std::size_t from;
  std::size_t to;
};

bool IsMergeKey(const Node* k) {
  return k->kind == Node::Kind::kScalar && k->tag == yaml::kMergeTag;
}

// Keys of the top level and of common match only as texts, like the reader's.
bool IsKey(const Node* k, std::string_view name) {
  return k->kind == Node::Kind::kScalar && k->value.kind() == yaml::Value::Kind::kText &&
         k->value.as_text() == name;
}

// The text an env entry gets from a scalar: null gives the empty text.
std::string_view EnvText(const Node* n) {
  return n->is_null() ? std::string_view() : std::string_view(n->text);
}

// The scalars written as values of secret env entries: in every common.env
// mapping as written (keys given twice, overridden commons and envs
// included), and in every mapping merged into one of these at any level.
// Walks with a work list: chains of merges may be long.
class SecretFinder {
 public:
  void FromRoot(const Node* root) {
    Push(root, Level::kRoot);
    while (!work_.empty()) {
      auto [n, level] = work_.back();
      work_.pop_back();
      for (const auto& [k, v] : n->written) {
        if (IsMergeKey(k)) {
          if (v->kind == Node::Kind::kMapping) Push(v, level);
          if (v->kind == Node::Kind::kSequence) {
            for (const Node* item : v->items) Push(item, level);
          }
        } else if (level == Level::kRoot && IsKey(k, "common")) {
          Push(v, Level::kCommon);
        } else if (level == Level::kCommon && IsKey(k, "env")) {
          Push(v, Level::kEnv);
        } else if (level == Level::kEnv && k->kind == Node::Kind::kScalar &&
                   IsSecretName(k->text)) {
          AddAll(v);
        }
      }
    }
  }

  // Every scalar of a secret's value (a value of the wrong kind too).
  const std::vector<const Node*>& scalars() const { return scalars_; }

 private:
  enum class Level { kRoot, kCommon, kEnv };

  void Push(const Node* n, Level level) {
    if (n == nullptr || n->kind != Node::Kind::kMapping) return;
    if (visited_.insert({n, level}).second) work_.emplace_back(n, level);
  }

  void AddAll(const Node* top) {
    std::vector<const Node*> todo{top};
    while (!todo.empty()) {
      const Node* n = todo.back();
      todo.pop_back();
      if (!below_.insert(n).second) continue;
      if (n->kind == Node::Kind::kScalar) {
        scalars_.push_back(n);
      } else if (n->kind == Node::Kind::kSequence) {
        todo.insert(todo.end(), n->items.begin(), n->items.end());
      } else {
        for (const auto& [k, v] : n->written) {
          todo.push_back(k);
          todo.push_back(v);
        }
      }
    }
  }

  std::vector<std::pair<const Node*, Level>> work_;
  std::set<std::pair<const Node*, Level>> visited_;
  std::unordered_set<const Node*> below_;
  std::vector<const Node*> scalars_;
};

// The scalars that stand as a value or an item somewhere (an alias counts
// where it stands), not only as a key.
std::unordered_set<const Node*> ValueScalars(const yaml::Document& doc) {
  std::unordered_set<const Node*> out;
  if (doc.root != nullptr) out.insert(doc.root);
  for (const auto& n : doc.nodes) {
    for (const auto& kv : n->written) out.insert(kv.second);
    for (const Node* item : n->items) out.insert(item);
  }
  return out;
}

// Character positions as the parser counts them (code points, a leading
// byte-order mark not counted) to byte offsets of the UTF-8 text. Asked in
// increasing order.
class ByteOffsets {
 public:
  explicit ByteOffsets(std::string_view text) : text_(text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") byte_ = 3;
  }

  std::size_t Of(std::size_t chars) {
    while (chars_ < chars && byte_ < text_.size()) {
      ++byte_;
      while (byte_ < text_.size() && (static_cast<unsigned char>(text_[byte_]) & 0xC0) == 0x80) {
        ++byte_;
      }
      ++chars_;
    }
    return byte_;
  }

 private:
  std::string_view text_;
  std::size_t byte_ = 0;
  std::size_t chars_ = 0;
};

bool IsAnchorChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '-';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The bytes of the line break that starts at i, 0 for none: CR, LF, and
// YAML 1.1's NEL, LS and PS in UTF-8.
std::size_t BreakAt(std::string_view text, std::size_t i) {
  std::string_view s = text.substr(i);
  if (!s.empty() && (s[0] == '\r' || s[0] == '\n')) return 1;
  if (s.substr(0, 2) == "\xC2\x85") return 2;
  if (s.substr(0, 3) == "\xE2\x80\xA8" || s.substr(0, 3) == "\xE2\x80\xA9") return 3;
  return 0;
}

// The same for a line break that ends at i.
std::size_t BreakBefore(std::string_view text, std::size_t i) {
  if (i >= 1 && BreakAt(text, i - 1) == 1) return 1;
  if (i >= 2 && BreakAt(text, i - 2) == 2) return 2;
  if (i >= 3 && BreakAt(text, i - 3) == 3) return 3;
  return 0;
}

// What of a scalar written at [from, to) is its value: a plain scalar as a
// whole, a quoted one between its quotes (an empty one gets xxxxx between
// them), a block from its first content character to its last. Nothing
// where nothing is written.
bool ValueEdit(std::string_view text, std::size_t from, std::size_t to, yaml::Style style,
               Edit& edit) {
  switch (style) {
    case yaml::Style::kPlain:
      edit = {from, to};
      return from < to;
    case yaml::Style::kSingleQuoted:
    case yaml::Style::kDoubleQuoted:
      if (to - from < 2) return false;
      edit = {from + 1, to - 1};
      return true;
    case yaml::Style::kLiteral:
    case yaml::Style::kFolded: {
      // Past the header's line, then past blanks and line breaks at both
      // ends of the content.
      std::size_t c = from;
      while (c < to && BreakAt(text, c) == 0) ++c;
      for (;;) {
        if (c < to && IsBlank(text[c])) {
          ++c;
        } else if (std::size_t n = c < to ? BreakAt(text, c) : 0) {
          c += n;
        } else {
          break;
        }
      }
      std::size_t d = to;
      for (;;) {
        if (d > c && IsBlank(text[d - 1])) {
          --d;
        } else if (std::size_t n = d > c ? BreakBefore(text, d) : 0) {
          d = d - n < c ? c : d - n;
        } else {
          break;
        }
      }
      edit = {c, d};
      return c < d;
    }
  }
  return false;
}

// The end of the line that starts at pos, without its line break.
std::size_t LineEnd(std::string_view text, std::size_t pos) {
  std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  if (end > pos && text[end - 1] == '\r') --end;
  return end;
}

std::size_t NextLine(std::string_view text, std::size_t pos) {
  std::size_t end = text.find('\n', pos);
  return end == std::string_view::npos ? text.size() : end + 1;
}

// In the line [pos, end): "NAME: rest", indented, perhaps after "- ", NAME
// plain or quoted. Gives NAME, the column where it starts and where rest
// starts (end when the line has nothing after the colon).
bool SplitEntry(std::string_view text, std::size_t pos, std::size_t end, std::string_view& name,
                std::size_t& column, std::size_t& rest) {
  std::size_t i = pos;
  while (i < end && IsBlank(text[i])) ++i;
  while (i < end && text[i] == '-' && (i + 1 == end || IsBlank(text[i + 1]))) {
    ++i;
    while (i < end && IsBlank(text[i])) ++i;
  }
  if (i == end) return false;
  column = i - pos;
  std::size_t after;
  if (text[i] == '"' || text[i] == '\'') {
    std::size_t q = i + 1;
    while (q < end && (text[q] != text[i] || (text[i] == '"' && text[q - 1] == '\\'))) ++q;
    if (q == end) return false;
    name = text.substr(i + 1, q - i - 1);
    after = q + 1;
    while (after < end && IsBlank(text[after])) ++after;
    if (after == end || text[after] != ':') return false;
  } else {
    if (std::string_view("{[#?&!*|>%@`").find(text[i]) != std::string_view::npos) return false;
    std::size_t j = i;
    while (j < end && !(text[j] == ':' && (j + 1 == end || IsBlank(text[j + 1])))) {
      if (text[j] == '#' && IsBlank(text[j - 1])) return false;  // a comment
      ++j;
    }
    if (j == end) return false;
    std::size_t k = j;
    while (k > i && IsBlank(text[k - 1])) --k;
    name = text.substr(i, k - i);
    after = j;
  }
  ++after;  // the colon
  if (after < end && !IsBlank(text[after])) return false;
  while (after < end && IsBlank(text[after])) ++after;
  rest = after;
  return true;
}

// From the line at pos on: a secret's entry shows the rest of its line and
// every following line indented deeper than its name as xxxxx.
void EditLines(std::string_view text, std::size_t pos, std::vector<Edit>& edits) {
  while (pos < text.size()) {
    std::size_t end = LineEnd(text, pos);
    std::string_view name;
    std::size_t column = 0, rest = 0;
    bool secret = SplitEntry(text, pos, end, name, column, rest) && IsSecretName(name);
    pos = NextLine(text, pos);
    if (!secret) continue;
    if (rest < end) edits.push_back({rest, end});
    // The value's further lines: a block, a multi-line text, or whatever
    // stands below the name.
    while (pos < text.size()) {
      std::size_t e = LineEnd(text, pos);
      std::size_t f = pos;
      while (f < e && IsBlank(text[f])) ++f;
      if (f < e) {
        if (f - pos <= column) break;
        edits.push_back({f, e});
      }
      pos = NextLine(text, pos);
    }
  }
}

}  // namespace

std::string MaskConfigFile(std::string_view text) {
  yaml::PartialDocument read = yaml::ParseUntilError(text);
  const yaml::Document& doc = *read.doc;

  SecretFinder finder;
  finder.FromRoot(doc.root);
  std::unordered_set<std::string> secrets;
  for (const Node* n : finder.scalars()) {
    if (!EnvText(n).empty()) secrets.emplace(EnvText(n));
  }
  std::vector<const Node*> masked = finder.scalars();
  if (!secrets.empty()) {
    for (const Node* n : ValueScalars(doc)) {
      if (n->kind == Node::Kind::kScalar && secrets.count(std::string(EnvText(n))) != 0) {
        masked.push_back(n);
      }
    }
  }
  std::sort(masked.begin(), masked.end(), [](const Node* a, const Node* b) {
    return a->start != b->start ? a->start < b->start : std::less<const Node*>()(a, b);
  });
  masked.erase(std::unique(masked.begin(), masked.end()), masked.end());

  std::vector<Edit> edits;
  ByteOffsets bytes(text);
  for (const Node* n : masked) {
    if (n->start == n->end) continue;
    std::size_t from = bytes.Of(n->start);
    std::size_t to = bytes.Of(n->end);
    Edit e;
    if (ValueEdit(text, from, to, n->style, e)) edits.push_back(e);
  }
  if (read.err) {
    // From the start of the line where the parser stopped.
    std::size_t stop = ByteOffsets(text).Of(read.read_to);
    std::size_t nl = stop == 0 ? std::string_view::npos : text.rfind('\n', stop - 1);
    EditLines(text, nl == std::string_view::npos ? 0 : nl + 1, edits);
  }

  // Edits that overlap (a value found by the parser and again on its line)
  // become one.
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    return a.from != b.from ? a.from < b.from : a.to > b.to;
  });
  std::string out;
  std::size_t i = 0;
  for (std::size_t k = 0; k < edits.size();) {
    Edit e = edits[k++];
    while (k < edits.size() && edits[k].from < e.to) e.to = std::max(e.to, edits[k++].to);
    out.append(text.substr(i, e.from - i));
    // A plain value may follow its anchor without a blank (&a?b): keep the
    // mask out of the anchor's name.
    if (e.from > 0 && IsAnchorChar(text[e.from - 1])) out += ' ';
    out += kMasked;
    i = e.to;
  }
  out.append(text.substr(i));
  return MaskUrlPasswords(out);
}

}  // namespace nomadkit
