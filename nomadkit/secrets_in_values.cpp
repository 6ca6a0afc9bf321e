// The parser-driven finder: the values of secret names and the secret parts
// of scalars in the YAML documents of a configuration file, and where they
// are written.
#include "nomadkit/secrets_in_values.h"

#include <algorithm>
#include <utility>

#include "nomadkit/secrets.h"
#include "nomadkit/url_passwords.h"

namespace nomadkit {
namespace {

using yaml::Node;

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
  edit.with = std::string(kMasked);
  switch (style) {
    case yaml::Style::kPlain:
      edit.from = from;
      edit.to = to;
      return from < to;
    case yaml::Style::kSingleQuoted:
    case yaml::Style::kDoubleQuoted:
      if (to - from < 2) return false;
      edit.from = from + 1;
      edit.to = to - 1;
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
      edit.from = c;
      edit.to = d;
      return c < d;
    }
  }
  return false;
}

bool IsScalar(const Node* n) { return n != nullptr && n->kind == Node::Kind::kScalar; }

// The scalars of a secret's value: all of it, keys too, where it is a list or
// a map by mistake.
void AddAll(const Node* top, std::unordered_set<const Node*>& below,
            std::vector<const Node*>& scalars) {
  std::vector<const Node*> todo{top};
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    if (!below.insert(n).second) continue;
    if (n->kind == Node::Kind::kScalar) {
      scalars.push_back(n);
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

// Byte offsets of the text between its quotes, or of a plain scalar, when it
// is written as it reads (no escapes, one line): parts of it can then be
// masked where they are written.
bool WrittenAsRead(std::string_view text, const Node* n, std::size_t from, std::size_t to,
                   std::size_t& inner) {
  if (n->style == yaml::Style::kPlain) {
    inner = from;
  } else if (n->style == yaml::Style::kSingleQuoted || n->style == yaml::Style::kDoubleQuoted) {
    if (to - from < 2) return false;
    inner = from + 1;
    to -= 1;
  } else {
    return false;
  }
  return text.substr(inner, to - inner) == n->text;
}

// NAME=value with a secret NAME (leading dashes aside: --password=x): where
// the value starts.
bool SecretAssignment(std::string_view text, std::size_t& value) {
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos || text.substr(0, eq).find_first_of(" \t") != std::string_view::npos) {
    return false;
  }
  std::string_view name = text.substr(0, eq);
  while (!name.empty() && name[0] == '-') name.remove_prefix(1);
  value = eq + 1;
  return !name.empty() && IsSecretName(name);
}

}  // namespace

SecretValues FindSecretValues(std::string_view text) {
  SecretValues found{yaml::ParseAllUntilError(text), {}, {}, {}};
  const yaml::Document& doc = *found.read.doc;
  std::unordered_set<const Node*> below;
  for (const auto& n : doc.nodes) {
    if (n->kind == Node::Kind::kScalar) {
      for (const auto& [a, b] : UrlPasswordRanges(n->text)) {
        found.texts.emplace(n->text.substr(a, b - a));
        found.parts.push_back({n.get(), a, b});
      }
      std::size_t value = 0;
      if (SecretAssignment(n->text, value) && value < n->text.size()) {
        found.texts.emplace(n->text.substr(value));
        found.parts.push_back({n.get(), value, n->text.size()});
      }
    }
    if (n->kind != Node::Kind::kMapping) continue;
    for (const auto& [k, v] : n->written) {
      if (!IsScalar(k)) continue;
      if (IsSecretName(k->text)) AddAll(v, below, found.whole);
      std::size_t a = 0, b = 0;
      if (IsProxyName(k->text) && IsScalar(v) && ProxyPasswordRange(v->text, a, b)) {
        found.texts.emplace(v->text.substr(a, b - a));
        found.parts.push_back({v, a, b});
      }
    }
  }
  for (const Node* n : found.whole) {
    if (!n->is_null() && !n->text.empty()) found.texts.emplace(n->text);
  }
  return found;
}

std::vector<Edit> SecretValueEdits(std::string_view text, const SecretValues& found,
                                   const std::unordered_set<std::string>& texts) {
  // Scalars to mask as a whole: the secrets' own and every value of the
  // same text; and the parts. Offsets are asked in the order of the text.
  std::vector<ScalarPart> masked;
  for (const Node* n : found.whole) masked.push_back({n, 0, std::string::npos});
  for (const Node* n : ValueScalars(*found.read.doc)) {
    if (IsScalar(n) && !n->is_null() && texts.count(n->text) != 0) {
      masked.push_back({n, 0, std::string::npos});
    }
  }
  masked.insert(masked.end(), found.parts.begin(), found.parts.end());
  std::sort(masked.begin(), masked.end(),
            [](const ScalarPart& a, const ScalarPart& b) { return a.node->start < b.node->start; });
  ByteOffsets bytes(text);
  std::vector<Edit> edits;
  for (const ScalarPart& p : masked) {
    const Node* n = p.node;
    if (n->start == n->end) continue;
    std::size_t from = bytes.Of(n->start);
    std::size_t to = bytes.Of(n->end);
    Edit e;
    std::size_t inner = 0;
    if (p.to == std::string::npos) {
      if (ValueEdit(text, from, to, n->style, e)) edits.push_back(std::move(e));
    } else if (WrittenAsRead(text, n, from, to, inner)) {
      edits.push_back({inner + p.from, inner + p.to, std::string(kMasked)});
    }
  }
  return edits;
}

}  // namespace nomadkit
