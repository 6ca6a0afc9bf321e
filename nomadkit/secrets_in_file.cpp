// The secrets of a configuration file: what the parser reads as values of
// secret names, and what the lines show after a secret name however YAML
// reads it; the texts for the logger and the "read config:" entry.
#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "nomadkit/secrets.h"
#include "nomadkit/sys/utf8.h"
#include "nomadkit/url_passwords.h"
#include "nomadkit/yaml/document.h"
#include "nomadkit/yaml/resolve.h"

namespace nomadkit {
namespace {

using yaml::Node;

// A byte range of the text and what it shows instead.
struct Edit {
  std::size_t from;
  std::size_t to;
  std::string with;
};

// What a byte YAML cannot read becomes in the copy that is parsed: a letter
// of no meaning to YAML wherever it stands, so offsets and structure stay.
constexpr char kPlaceholder = '_';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text with each byte that libyaml refuses (not UTF-8, NUL and the other
// control characters but tab and line breaks, a byte-order mark after the
// start, U+FFFE and U+FFFF) replaced by the placeholder.
std::string Readable(std::string_view text) {
  std::string out(text);
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) out[i] = kPlaceholder;
      ++i;
      continue;
    }
    char32_t cp = 0;
    std::size_t len = sys::DecodeUtf8(text.substr(i), &cp);
    bool bad = len == 0 || (cp >= 0x80 && cp <= 0x9F && cp != 0x85) || cp == 0xFFFE ||
               cp == 0xFFFF || (cp == 0xFEFF && i != 0);
    if (len == 0) len = 1;
    if (bad) std::fill(out.begin() + static_cast<std::ptrdiff_t>(i),
                       out.begin() + static_cast<std::ptrdiff_t>(i + len), kPlaceholder);
    i += len;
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

// --- lines --------------------------------------------------------------------

// The end of the line that starts at pos, without its line break: lines end
// where YAML's do, at CR LF and at each of the breaks BreakAt knows (a lone
// CR too, which an editor may show inside a line).
std::size_t LineEnd(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && BreakAt(text, end) == 0) ++end;
  return end;
}

std::size_t NextLine(std::string_view text, std::size_t pos) {
  std::size_t end = LineEnd(text, pos);
  if (end == text.size()) return end;
  if (text.substr(end, 2) == "\r\n") return end + 2;
  return end + BreakAt(text, end);
}

std::size_t SkipBlanks(std::string_view text, std::size_t i, std::size_t end) {
  while (i < end && IsBlank(text[i])) ++i;
  return i;
}

std::size_t TrimEnd(std::string_view text, std::size_t from, std::size_t end) {
  while (end > from && IsBlank(text[end - 1])) --end;
  return end;
}

bool StartsToken(std::string_view text, std::size_t pos, std::size_t i) {
  return i == pos || IsBlank(text[i - 1]) || std::string_view("[{,:-?").find(text[i - 1]) !=
                                                   std::string_view::npos;
}

// Where the quoted text that opens at i closes (the closing quote's offset),
// or end. A double quote is escaped by a backslash, a single one by another.
std::size_t CloseQuote(std::string_view text, std::size_t i, std::size_t end, char quote) {
  for (std::size_t j = i + 1; j < end; ++j) {
    if (quote == '"' && text[j] == '\\') {
      ++j;
    } else if (text[j] == quote) {
      if (quote == '\'' && j + 1 < end && text[j + 1] == '\'') {
        ++j;
      } else {
        return j;
      }
    }
  }
  return end;
}

// The start of a comment in [i, end) outside quotes, or end.
std::size_t CommentStart(std::string_view text, std::size_t pos, std::size_t i, std::size_t end) {
  while (i < end) {
    char c = text[i];
    if (c == '#' && (i == pos || IsBlank(text[i - 1]))) return i;
    if ((c == '"' || c == '\'') && StartsToken(text, pos, i)) {
      i = CloseQuote(text, i, end, c);
    }
    ++i;
  }
  return end;
}

// "NAME" then ":" (or "=" where allowed) at i: NAME plain or quoted. Gives
// NAME, the separator and where the rest starts.
struct Entry {
  std::string_view name;
  char sep = 0;
  std::size_t rest = 0;
  // NAME:value without a blank: YAML reads the line as one plain text, so
  // nothing after the colon opens a quote or a collection.
  bool glued = false;
};

bool IsYamlColon(std::string_view text, std::size_t j, std::size_t end, bool flow) {
  if (text[j] != ':') return false;
  if (j + 1 == end || IsBlank(text[j + 1])) return true;
  return flow && std::string_view(",]}").find(text[j + 1]) != std::string_view::npos;
}

// In block context (flow false) a plain NAME ends at ": " or at the end of
// the line after ":"; "NAME:value" without a blank counts only for a secret
// NAME. In a flow collection NAME may also end at ":" before ",", "]" or "}".
// With equals, NAME=value counts too (a list item, a comment).
bool ReadEntry(std::string_view text, std::size_t pos, std::size_t i, std::size_t end, bool flow,
               bool equals, Entry& e) {
  if (i >= end) return false;
  if (text[i] == '"' || text[i] == '\'') {
    std::size_t q = CloseQuote(text, i, end, text[i]);
    if (q == end) return false;
    e.name = text.substr(i + 1, q - i - 1);
    std::size_t after = SkipBlanks(text, q + 1, end);
    if (after == end || text[after] != ':') return false;
    e.sep = ':';
    e.rest = after + 1;
    return true;
  }
  if (std::string_view("{[]},#&!*|>%@`").find(text[i]) != std::string_view::npos) return false;
  if ((text[i] == '?' || text[i] == ':' || text[i] == '-') && (i + 1 == end || IsBlank(text[i + 1]))) {
    return false;
  }
  std::size_t colon = std::string_view::npos;
  std::size_t eq = std::string_view::npos;
  for (std::size_t j = i; j < end; ++j) {
    char c = text[j];
    if (c == '#' && j > pos && IsBlank(text[j - 1])) break;  // a comment
    if (flow && std::string_view(",[]{}").find(c) != std::string_view::npos) break;
    if (c == ':') {
      if (IsYamlColon(text, j, end, flow)) {
        e.name = text.substr(i, TrimEnd(text, i, j) - i);
        e.sep = ':';
        e.rest = j + 1;
        return true;
      }
      if (colon == std::string_view::npos) colon = j;
    }
    if (c == '=' && eq == std::string_view::npos) eq = j;
  }
  // Not a key as YAML reads it: NAME:value after a secret name, NAME=value.
  if (colon != std::string_view::npos && (eq == std::string_view::npos || colon < eq)) {
    std::string_view name = text.substr(i, TrimEnd(text, i, colon) - i);
    if (IsSecretName(name)) {
      e.name = name;
      e.sep = ':';
      e.rest = colon + 1;
      e.glued = true;
      return true;
    }
  }
  if (equals && eq != std::string_view::npos) {
    std::string_view name = text.substr(i, eq - i);
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos) return false;
    e.name = name;
    e.sep = '=';
    e.rest = eq + 1;
    return true;
  }
  return false;
}

// Null written plainly: no secret to hide, and a text that shows everywhere.
bool IsNullText(std::string_view s) {
  return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL" || s == "''" ||
         s == "\"\"";
}

// Whether a word of a comment looks like a secret rather than prose: four
// characters or more with a digit, a capital after the first letter, or a
// sign inside.
bool LooksSecret(std::string_view w) {
  while (!w.empty() && std::string_view(".,;:!?)(\"'").find(w.back()) != std::string_view::npos) {
    w.remove_suffix(1);
  }
  if (w.size() < logging::kMinMaskedAnywhere) return false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    char c = w[i];
    if (c >= '0' && c <= '9') return true;
    if (i > 0 && c >= 'A' && c <= 'Z') return true;
    if (i > 0 && i + 1 < w.size() && !IsAnchorChar(c) && static_cast<unsigned char>(c) < 0x80) {
      return true;
    }
  }
  return false;
}

bool IsCoreTag(std::string_view tag) {
  for (std::string_view t : {"!!str", "!!int", "!!float", "!!bool", "!!null", "!!binary",
                             "!!timestamp", "!!map", "!!seq", "!!omap", "!!pairs", "!!set",
                             "!!merge", "!!value", "!!yaml"}) {
    if (tag == t) return true;
  }
  return false;
}

// "---" or "...", alone or before a blank: the start or the end of a
// document (at the start of a line).
bool IsDocumentMarker(std::string_view s) {
  return (s.rfind("---", 0) == 0 || s.rfind("...", 0) == 0) && (s.size() == 3 || IsBlank(s[3]));
}

bool IsBlockHeader(std::string_view token) {
  if (token.empty() || (token[0] != '|' && token[0] != '>')) return false;
  for (char c : token.substr(1)) {
    if (c != '-' && c != '+' && !(c >= '1' && c <= '9')) return false;
  }
  return true;
}

// Finds the secrets of a text: edits for the "read config:" entry and texts
// for the logger.
class Finder {
 public:
  explicit Finder(std::string_view text) : text_(text) {}

  void Text(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    if (!IsNullText(s) && s != kMasked) texts_.emplace(s);
  }

  void Mask(std::size_t from, std::size_t to, std::string with = std::string(kMasked)) {
    if (from < to || !with.empty()) edits_.push_back({from, to, std::move(with)});
  }

  // A value after a proxy name: its password without a scheme.
  void ProxyValue(std::size_t from, std::size_t to) {
    std::size_t a = 0, b = 0;
    if (ProxyPasswordRange(text_.substr(from, to - from), a, b)) {
      Text(text_.substr(from + a, b - a));
      Mask(from + a, from + b);
    }
  }

  // Every line: secret entries in block and flow form, NAME=value items and
  // comments.
  void Lines() {
    int flow = 0;
    char quote = 0;
    std::size_t block_indent = std::string_view::npos;  // inside a block scalar deeper than this
    std::size_t pos = 0;
    while (pos < text_.size()) {
      std::size_t end = LineEnd(text_, pos);
      std::size_t first = SkipBlanks(text_, pos, end);
      std::size_t indent = first - pos;
      if (block_indent != std::string_view::npos) {
        if (first == end || indent > block_indent) {
          pos = NextLine(text_, pos);
          continue;
        }
        block_indent = std::string_view::npos;
      }
      std::size_t next = NextLine(text_, pos);
      if (flow == 0 && quote == 0) {
        Entry e;
        std::size_t i = first;
        while (i < end && text_[i] == '-' && (i + 1 == end || IsBlank(text_[i + 1]))) {
          i = SkipBlanks(text_, i + 1, end);
        }
        if (ReadEntry(text_, pos, i, end, false, true, e)) {
          std::size_t column = i - pos;
          if (e.sep == '=' && IsSecretName(e.name)) {
            std::size_t v = SkipBlanks(text_, e.rest, end);
            std::size_t c = CommentStart(text_, pos, v, end);
            Text(text_.substr(v, c - v));
            Mask(v, TrimEnd(text_, v, c));
          } else if (e.sep == ':' && IsSecretName(e.name)) {
            next = SecretEntry(pos, end, column, e.rest, e.glued);
            pos = next;
            continue;
          } else if (e.sep == ':') {
            std::size_t v = SkipBlanks(text_, e.rest, end);
            if (IsProxyName(e.name)) ProxyValue(v, TrimEnd(text_, v, CommentStart(text_, pos, v, end)));
            if (IsBlockHeader(Token(v, end))) block_indent = indent;
          }
        }
      }
      Walk(pos, first, end, flow, quote);
      pos = next;
    }
  }

  std::vector<Edit>& edits() { return edits_; }
  std::unordered_set<std::string>& texts() { return texts_; }

 private:
  // The token at i: up to a blank or the end.
  std::string_view Token(std::size_t i, std::size_t end) const {
    std::size_t j = i;
    while (j < end && !IsBlank(text_[j])) ++j;
    return text_.substr(i, j - i);
  }

  // Walks [i, end) of the line at pos, carrying flow depth and an open
  // quote: finds secret entries of flow collections and the comment.
  void Walk(std::size_t pos, std::size_t i, std::size_t end, int& flow, char& quote) {
    bool entry = flow > 0 && quote == 0;  // a flow entry may start the line
    while (i < end) {
      if (quote != 0) {
        std::size_t q = CloseQuote(text_, i - 1, end, quote);
        if (q == end) return;
        quote = 0;
        i = q + 1;
        continue;
      }
      char c = text_[i];
      if (entry && !IsBlank(c)) {
        FlowEntry(pos, i, end);
        entry = false;
      }
      if (c == '#' && (i == pos || IsBlank(text_[i - 1]))) {
        Comment(i, end);
        return;
      }
      if ((c == '"' || c == '\'') && StartsToken(text_, pos, i)) {
        quote = c;
        ++i;
        continue;
      }
      if (c == '[' || c == '{') {
        ++flow;
        entry = true;
      } else if ((c == ']' || c == '}') && flow > 0) {
        --flow;
      } else if (c == ',' && flow > 0) {
        entry = true;
      }
      ++i;
    }
  }

  // A flow entry at i: "NAME: value" or "NAME=value" up to the next "," or
  // closing bracket at its level, or the end of the line.
  void FlowEntry(std::size_t pos, std::size_t i, std::size_t end) {
    Entry e;
    if (!ReadEntry(text_, pos, i, end, true, true, e)) return;
    bool secret = IsSecretName(e.name);
    if (!secret && !IsProxyName(e.name)) return;
    std::size_t v = SkipBlanks(text_, e.rest, end);
    std::size_t j = v;
    int depth = 0;
    while (j < end) {
      char c = text_[j];
      if ((c == '"' || c == '\'') && StartsToken(text_, pos, j)) {
        j = CloseQuote(text_, j, end, c);
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if (c == ']' || c == '}' || c == ',') {
        if (depth == 0) break;
        if (c != ',') --depth;
      } else if (c == '#' && IsBlank(text_[j - 1])) {
        break;
      }
      if (j < end) ++j;
    }
    std::size_t w = TrimEnd(text_, v, j);
    if (v == w) return;
    if (!secret) return ProxyValue(v, w);
    std::string_view value = text_.substr(v, w - v);
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
      Text(value.substr(1, value.size() - 2));
      Mask(v + 1, w - 1);
    } else {
      Text(value);
      Props(value);
      Mask(v, w);
    }
  }

  // A comment at i that reads "NAME: value" or "NAME=value" (perhaps after
  // "- " or "export ") with a secret NAME: its value.
  void Comment(std::size_t i, std::size_t end) {
    while (i < end && (text_[i] == '#' || IsBlank(text_[i]))) ++i;
    if (i + 1 < end && text_[i] == '-' && IsBlank(text_[i + 1])) i = SkipBlanks(text_, i + 1, end);
    if (text_.substr(i, end - i).rfind("export ", 0) == 0) i = SkipBlanks(text_, i + 7, end);
    std::size_t j = i;
    while (j < end && (IsAnchorChar(text_[j]) || text_[j] == '.')) ++j;
    if (j == i || j == end || (text_[j] != ':' && text_[j] != '=')) return;
    std::string_view name = text_.substr(i, j - i);
    std::size_t v = SkipBlanks(text_, j + 1, end);
    std::size_t w = TrimEnd(text_, v, end);
    if (v == w) return;
    if (IsSecretName(name)) {
      std::string_view value = text_.substr(v, w - v);
      Text(value);
      Props(value);
      if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
        Text(value.substr(1, value.size() - 2));
      }
      Mask(v, w);
    } else if (IsProxyName(name)) {
      ProxyValue(v, w);
    }
  }

  // Tags, anchors and aliases written where a value is expected: the names
  // they carry are what the user meant as the value.
  void Props(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size()) {
      std::size_t j = i;
      while (j < value.size() && !IsBlank(value[j])) ++j;
      std::string_view token = value.substr(i, j - i);
      if (!token.empty() && (token[0] == '!' || token[0] == '&' || token[0] == '*') &&
          !IsCoreTag(token)) {
        Text(token);
        std::size_t k = token.find_first_not_of("!&*");
        if (k != std::string_view::npos) Text(token.substr(k));
      }
      i = SkipBlanks(value, j, value.size());
    }
  }

  // A comment at c after a secret or in its value: the whole text, and each
  // word that looks like a secret (# was Zq4ss).
  void CommentText(std::size_t c, std::size_t end) {
    std::string_view body = text_.substr(c + 1, end - c - 1);
    Text(body);
    std::size_t i = 0;
    while (i < body.size()) {
      std::size_t j = i;
      while (j < body.size() && !IsBlank(body[j])) ++j;
      if (LooksSecret(body.substr(i, j - i))) Text(body.substr(i, j - i));
      i = SkipBlanks(body, j, body.size());
    }
  }

  // Whether an alias refers to the anchor name anywhere in the text.
  bool Referenced(std::string_view name) const {
    std::string alias = "*" + std::string(name);
    for (std::size_t at = text_.find(alias); at != std::string_view::npos;
         at = text_.find(alias, at + 1)) {
      std::size_t after = at + alias.size();
      if (after == text_.size() || !IsAnchorChar(text_[after])) return true;
    }
    return false;
  }

  // A block entry "NAME: rest" with a secret NAME at column of the line
  // [pos, end), rest from r: masks the rest and the lines that continue the
  // value. Gives where the next line to read starts. glued: see Entry.
  std::size_t SecretEntry(std::size_t pos, std::size_t end, std::size_t column, std::size_t r,
                          bool glued) {
    std::size_t v = SkipBlanks(text_, r, end);
    std::size_t c = CommentStart(text_, pos, v, end);
    std::size_t w = TrimEnd(text_, v, c);
    Text(text_.substr(v, end - v));
    if (c < end) CommentText(c, end);

    // The rest as properties, then the content.
    std::string keep;
    bool dropped = false;
    std::size_t i = v;
    while (i < w && (text_[i] == '!' || text_[i] == '&')) {
      std::string_view token = Token(i, w);
      if (token[0] == '&') {
        std::size_t n = 1;
        while (n < token.size() && IsAnchorChar(token[n])) ++n;
        token = token.substr(0, n);
      }
      Props(token);
      if (token == "!!str" || (token[0] == '&' && token.size() > 1 && Referenced(token.substr(1)))) {
        keep += std::string(token) + " ";
      } else {
        dropped = true;
      }
      i = SkipBlanks(text_, i + token.size(), w);
    }
    std::string_view content = text_.substr(i, w - i);
    const bool block = IsBlockHeader(content);
    if (!block) {
      Text(content);
      Props(content);
    }
    bool quoted_line = false;
    if (!content.empty() && (content[0] == '"' || content[0] == '\'')) {
      quoted_line = CloseQuote(text_, i, w, content[0]) + 1 == w;
      if (quoted_line) Text(content.substr(1, content.size() - 2));
    }
    // A flow collection or a quoted text that the line leaves open.
    int open_flow = 0;
    char open_quote = 0;
    Walk(pos, i, w, open_flow, open_quote);
    const bool open_collection =
        !glued && open_flow > 0 && (content[0] == '[' || content[0] == '{');
    const bool open_text = !glued && open_quote != 0 && (content[0] == '"' || content[0] == '\'');
    std::string with = keep;
    if (block) {
      with += std::string(content);
    } else if (!content.empty() || (dropped && keep.empty())) {
      if (open_collection) with += content[0];
      if (quoted_line) with += content[0];
      with += kMasked;
      if (quoted_line) with += content[0];
    }
    if (c < end) with += std::string(with.empty() ? "# " : " # ") + std::string(kMasked);
    while (!with.empty() && with.back() == ' ') with.pop_back();
    Mask(v, end, std::move(with));

    std::size_t next = NextLine(text_, pos);
    if (open_collection || open_text) {
      // Up to the line that closes it, the closing bracket kept.
      const char closer = !open_collection ? 0 : content[0] == '[' ? ']' : '}';
      while (next < text_.size() && (open_flow > 0 || open_quote != 0)) {
        std::size_t e = LineEnd(text_, next);
        std::size_t f = SkipBlanks(text_, next, e);
        // A document marker ends the document, whatever it leaves open.
        if (f == next && f < e && IsDocumentMarker(text_.substr(f, e - f))) break;
        Walk(next, f, e, open_flow, open_quote);
        if (f < e) {
          Text(text_.substr(f, e - f));
          std::string line(kMasked);
          if (closer != 0 && open_flow == 0) line += closer;
          Mask(f, e, std::move(line));
        }
        next = NextLine(text_, next);
      }
      return next;
    }
    // Lines indented deeper, blank lines, and lines at the same or a lower
    // indentation that read as none of YAML's own (a wrapped value, a block
    // pasted without indentation).
    while (next < text_.size()) {
      std::size_t e = LineEnd(text_, next);
      std::size_t f = SkipBlanks(text_, next, e);
      if (f < e) {
        if (f - next <= column && IsStructure(next, f, e)) break;
        Text(text_.substr(f, e - f));
        if (text_[f] == '#') {
          CommentText(f, e);
          Mask(f, e, "# " + std::string(kMasked));
        } else {
          Mask(f, e);
        }
      }
      next = NextLine(text_, next);
    }
    return next;
  }

  // Whether the line's content at f reads as YAML's own: a key, a list
  // item, an explicit key or value, a comment, a document marker, a
  // directive or a flow collection's end.
  bool IsStructure(std::size_t pos, std::size_t f, std::size_t e) const {
    std::string_view s = text_.substr(f, e - f);
    if (s[0] == '#' || s[0] == '%' || s[0] == ']' || s[0] == '}' || s[0] == ',') return true;
    if (IsDocumentMarker(s)) return true;
    if ((s[0] == '-' || s[0] == '?' || s[0] == ':') && (s.size() == 1 || IsBlank(s[1]))) return true;
    // A tag or an anchor before a key, or alone on its line before a node.
    while (f < e && (text_[f] == '!' || text_[f] == '&')) {
      while (f < e && !IsBlank(text_[f])) ++f;
      f = SkipBlanks(text_, f, e);
      if (f == e) return true;
    }
    Entry entry;
    return ReadEntry(text_, pos, f, e, false, false, entry) &&
           IsYamlColon(text_, entry.rest - 1, e, false);
  }

  std::string_view text_;
  std::vector<Edit> edits_;
  std::unordered_set<std::string> texts_;
};

// --- what the parser reads ----------------------------------------------------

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

// A part of a scalar that is secret: the value of NAME=value, the password
// of a proxy address.
struct Part {
  const Node* node;
  std::size_t from;
  std::size_t to;
};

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

struct Found {
  std::vector<Edit> parser;  // where the parser found secrets
  std::vector<Edit> lines;   // where the lines show them
  std::vector<Edit> urls;    // URL passwords in the text, wherever they are
  bool parsed = false;       // the whole text reads as YAML
};

Found FindAll(std::string_view copy, std::unordered_set<std::string>& texts) {
  Found found;
  yaml::PartialDocument read = yaml::ParseAllUntilError(copy);
  found.parsed = !read.err;
  const yaml::Document& doc = *read.doc;

  std::unordered_set<const Node*> below;
  std::vector<const Node*> secret;
  std::vector<Part> parts;
  for (const auto& n : doc.nodes) {
    if (n->kind == Node::Kind::kScalar) {
      for (const auto& [a, b] : UrlPasswordRanges(n->text)) {
        texts.emplace(n->text.substr(a, b - a));
        parts.push_back({n.get(), a, b});
      }
      std::size_t value = 0;
      if (SecretAssignment(n->text, value) && value < n->text.size()) {
        texts.emplace(n->text.substr(value));
        parts.push_back({n.get(), value, n->text.size()});
      }
    }
    if (n->kind != Node::Kind::kMapping) continue;
    for (const auto& [k, v] : n->written) {
      if (!IsScalar(k)) continue;
      if (IsSecretName(k->text)) AddAll(v, below, secret);
      std::size_t a = 0, b = 0;
      if (IsProxyName(k->text) && IsScalar(v) && ProxyPasswordRange(v->text, a, b)) {
        texts.emplace(v->text.substr(a, b - a));
        parts.push_back({v, a, b});
      }
    }
  }
  for (const Node* n : secret) {
    if (!n->is_null() && !n->text.empty()) texts.emplace(n->text);
  }

  Finder lines(copy);
  lines.Lines();
  for (const auto& [from, to] : UrlPasswordRanges(copy)) {
    texts.emplace(copy.substr(from, to - from));
    found.urls.push_back({from, to, std::string(kMasked)});
  }
  texts.merge(lines.texts());
  found.lines.insert(found.lines.end(), lines.edits().begin(), lines.edits().end());

  // Scalars to mask as a whole: the secrets' own and every value of the
  // same text; and the parts. Offsets are asked in the order of the text.
  std::vector<Part> masked;
  for (const Node* n : secret) masked.push_back({n, 0, std::string::npos});
  for (const Node* n : ValueScalars(doc)) {
    if (IsScalar(n) && !n->is_null() && texts.count(n->text) != 0) {
      masked.push_back({n, 0, std::string::npos});
    }
  }
  masked.insert(masked.end(), parts.begin(), parts.end());
  std::sort(masked.begin(), masked.end(),
            [](const Part& a, const Part& b) { return a.node->start < b.node->start; });
  ByteOffsets bytes(copy);
  for (const Part& p : masked) {
    const Node* n = p.node;
    if (n->start == n->end) continue;
    std::size_t from = bytes.Of(n->start);
    std::size_t to = bytes.Of(n->end);
    Edit e;
    std::size_t inner = 0;
    if (p.to == std::string::npos) {
      if (ValueEdit(copy, from, to, n->style, e)) found.parser.push_back(std::move(e));
    } else if (WrittenAsRead(copy, n, from, to, inner)) {
      found.parser.push_back({inner + p.from, inner + p.to, std::string(kMasked)});
    }
  }
  return found;
}

// The text with the edits applied; edits that overlap become one, which
// shows what the first of them shows.
std::string Apply(std::string_view text, std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    return a.from != b.from ? a.from < b.from : a.to > b.to;
  });
  std::string out;
  std::size_t i = 0;
  for (std::size_t k = 0; k < edits.size();) {
    Edit e = edits[k++];
    while (k < edits.size() && edits[k].from < e.to) e.to = std::max(e.to, edits[k++].to);
    if (e.from < i) continue;
    out.append(text.substr(i, e.from - i));
    // A plain value may follow its anchor without a blank (&a?b): keep the
    // mask out of the anchor's name.
    if (e.from > 0 && !e.with.empty() && IsAnchorChar(e.with[0]) && IsAnchorChar(text[e.from - 1])) {
      out += ' ';
    }
    out += e.with;
    i = e.to;
  }
  out.append(text.substr(i));
  return out;
}

// The parser's edits and over them the others: an edit of the parser that
// they cover but for blanks and line breaks gives way to them (a value over
// several lines is masked line by line).
std::string Masked(std::string_view text, const std::vector<Edit>& parser,
                   const std::vector<Edit>& over) {
  std::vector<std::pair<std::size_t, std::size_t>> covered;
  for (const Edit& e : over) covered.emplace_back(e.from, e.to);
  std::sort(covered.begin(), covered.end());
  std::vector<Edit> all = over;
  for (const Edit& e : parser) {
    std::size_t p = e.from;
    auto it = covered.begin();
    while (p < e.to) {
      while (it != covered.end() && it->second <= p) ++it;
      if (it != covered.end() && it->first <= p) {
        p = it->second;
      } else if (IsBlank(text[p]) || text[p] == '\n' || text[p] == '\r') {
        ++p;
      } else {
        break;
      }
    }
    if (p < e.to) all.push_back(e);
  }
  return Apply(text, std::move(all));
}

}  // namespace

FileSecrets FindSecrets(std::string_view text) {
  const std::string copy = Readable(text);
  std::unordered_set<std::string> texts;
  Found found = FindAll(copy, texts);

  FileSecrets out;
  std::vector<Edit> over = found.lines;
  over.insert(over.end(), found.urls.begin(), found.urls.end());
  out.masked = Masked(text, found.parser, over);
  // Whether a masked text fails to read as YAML where the file reads: as the
  // launcher reads it, or as a stream of documents. xxxxx cannot carry a tag
  // such as !!int, so that error alone does not count.
  const bool file_reads = copy == text && !yaml::Parse(text).err;
  auto breaks = [&](const std::string& masked) {
    if (found.parsed && copy == text && yaml::ParseAllUntilError(masked).err) return true;
    if (!file_reads) return false;
    Error err = yaml::Parse(masked).err;
    return err && err.message().find(": cannot decode ") == std::string::npos;
  };
  if (breaks(out.masked)) {
    // Something was read in a way YAML does not. A URL password "whatever it
    // holds" may run over YAML's own text: without those first; then the
    // parser's findings alone, which keep the text YAML. The logger masks
    // the rest.
    out.masked = Masked(text, found.parser, found.lines);
    if (breaks(out.masked)) out.masked = Apply(text, found.parser);
  }

  // Texts found in the copy hold the placeholder where the file holds bytes
  // that are not UTF-8: the logger gets the file's own bytes.
  for (const std::string& t : texts) {
    if (copy != text && t.find(kPlaceholder) != std::string::npos) {
      for (std::size_t at = copy.find(t); at != std::string::npos; at = copy.find(t, at + 1)) {
        out.texts.emplace_back(text.substr(at, t.size()));
      }
      // And the pieces between them: the stray byte may not be part of it.
      std::size_t from = 0;
      for (std::size_t p = t.find(kPlaceholder); from < t.size(); p = t.find(kPlaceholder, from)) {
        if (p == std::string::npos) p = t.size();
        if (p > from) out.texts.push_back(t.substr(from, p - from));
        from = p + 1;
      }
    }
    out.texts.push_back(t);
    // Error texts quote a long value abbreviated ("ghp_123..."): that form
    // is masked too.
    if (std::string short_form = yaml::Abbreviate(t); short_form != t) {
      out.texts.push_back(std::move(short_form));
    }
  }
  std::sort(out.texts.begin(), out.texts.end());
  out.texts.erase(std::unique(out.texts.begin(), out.texts.end()), out.texts.end());
  return out;
}

std::string MaskConfigFile(std::string_view text) { return FindSecrets(text).masked; }

}  // namespace nomadkit
