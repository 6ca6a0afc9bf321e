// The line scanner: what a configuration file writes after secret names,
// read line by line whatever YAML makes of it.
#include "nomadkit/secrets_in_lines.h"

#include <cstddef>
#include <utility>

#include "nomadkit/secrets.h"

namespace nomadkit {
namespace {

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

}  // namespace

LineSecrets FindSecretsInLines(std::string_view text) {
  Finder finder(text);
  finder.Lines();
  return {std::move(finder.edits()), std::move(finder.texts())};
}

}  // namespace nomadkit
