// The secrets of a configuration file, found on its one reading: from the
// parsed document where it parses, by a line rule from where it does not.
#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "nomadkit/secrets/chars.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/secrets/shapes.h"
#include "nomadkit/yaml/resolve.h"

namespace nomadkit {
namespace {

using yaml::Node;

bool IsBlank(char c) { return chars::Is(c, chars::kBlank); }
bool IsBreak(char c) { return c == '\n' || c == '\r'; }
bool IsAnchorChar(char c) { return chars::Is(c, chars::kAlnum | chars::kWordPunct); }

using chars::BreakAt;

std::size_t LineStart(std::string_view text, std::size_t i) {
  while (i > 0 && !IsBreak(text[i - 1])) --i;
  return i;
}

std::size_t LineEnd(std::string_view text, std::size_t i) {
  while (i < text.size() && BreakAt(text, i) == 0) ++i;
  return i;
}

// The start of the line after the one that ends at end.
std::size_t NextLine(std::string_view text, std::size_t end) {
  return end < text.size() ? end + BreakAt(text, end) : end + 1;
}

// [from, to) without blanks at either end; empty when only blanks.
TextRange Trimmed(std::string_view text, std::size_t from, std::size_t to) {
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return {from, to};
}

bool IsQuoted(yaml::Style style) {
  return style == yaml::Style::kSingleQuoted || style == yaml::Style::kDoubleQuoted;
}

bool IsBlock(yaml::Style style) { return style == yaml::Style::kLiteral || style == yaml::Style::kFolded; }

// Where the text of a scalar written at [from, to) stands: between a quoted
// one's quotes, below a block's header line, a plain one's whole.
TextRange Inside(std::string_view text, std::size_t from, std::size_t to, yaml::Style style) {
  if (IsQuoted(style) && to - from >= 2) return {from + 1, to - 1};
  if (IsBlock(style)) return {std::min(LineEnd(text, from), to), to};
  return {from, to};
}

// The length of the escape that starts at i inside a quoted scalar: \x..,
// \u...., \U........, \ and one character, '' in single quotes; 0 for none.
std::size_t EscapeAt(std::string_view text, std::size_t i, yaml::Style style) {
  if (style == yaml::Style::kSingleQuoted) return text.substr(i, 2) == "''" ? 2 : 0;
  if (style != yaml::Style::kDoubleQuoted || text[i] != '\\' || i + 1 >= text.size()) return 0;
  switch (text[i + 1]) {
    case 'x': return 4;
    case 'u': return 6;
    case 'U': return 10;
    default: return 2;
  }
}

class Finder {
 public:
  explicit Finder(const ConfigReading& r) : r_(r), text_(r.text) {}

  FileSecrets Run() {
    const std::size_t stop = FallbackStart();
    Document(stop);
    Rest(stop);
    FileSecrets out;
    out.masked = r_.parsed.err ? ShapeOnly() : logging::MaskRanges(text_, ranges_);
    for (const std::string& t : texts_) {
      if (t.empty()) continue;
      for (std::string& form : SecretForms(t)) out.texts.push_back(std::move(form));
      // A control character (a NUL) in it may not be part of what a
      // program prints: the pieces around it are texts too.
      for (std::size_t p = 0; p < t.size();) {
        std::size_t e = p;
        while (e < t.size() && (static_cast<unsigned char>(t[e]) >= 0x20 || t[e] == '\t')) ++e;
        if (p > 0 || e < t.size()) out.texts.push_back(t.substr(p, e - p));
        p = e + 1;
      }
    }
    std::sort(out.texts.begin(), out.texts.end());
    out.texts.erase(std::unique(out.texts.begin(), out.texts.end()), out.texts.end());
    return out;
  }

 private:
  struct Span {
    const Node* node;
    std::size_t from, to;  // bytes of text
  };

  // A text that is not YAML, each line masked but for its indentation, a
  // leading "- " or "#", and a key that is a plain name with its colon:
  // where a file does not parse, nothing can tell where its values start.
  std::string ShapeOnly() const {
    std::vector<TextRange> ranges;
    for (std::size_t line = 0; line < text_.size();) {
      const std::size_t end = LineEnd(text_, line);
      std::size_t p = line;
      while (p < end && IsBlank(text_[p])) ++p;
      while (p < end && text_[p] == '-' && (p + 1 == end || IsBlank(text_[p + 1]))) {
        ++p;
        while (p < end && IsBlank(text_[p])) ++p;
      }
      if (p < end && text_[p] == '#') {
        ++p;
      } else {
        std::size_t k = p;
        while (k < end && IsPlainNameChar(text_[k], k == p)) ++k;
        if (k > p && k < end && text_[k] == ':' && (k + 1 == end || IsBlank(text_[k + 1])) &&
            !shapes::IsTokenShape(text_.substr(p, k - p))) {
          p = k + 1;
        }
      }
      auto [a, b] = Trimmed(text_, p, end);
      if (a < b) ranges.emplace_back(a, b);
      line = NextLine(text_, end);
    }
    return logging::MaskRanges(text_, std::move(ranges));
  }

  static bool IsPlainNameChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'));
  }

  // The start of the line where the parse stopped; the end without an error.
  std::size_t FallbackStart() const {
    if (!r_.parsed.err) return text_.size();
    // From the line of the last piece read: a value there may go on below
    // it in a way YAML does not read.
    std::size_t at = std::min(r_.ReadTo(), r_.ByteAt(r_.parsed.err_at));
    return LineStart(text_, at > 0 ? at - 1 : 0);
  }

  void Mask(std::size_t from, std::size_t to, bool secret = true) {
    if (from >= to) return;
    ranges_.emplace_back(from, to);
    if (secret) texts_.emplace(text_.substr(from, to - from));
  }

  // Where each byte's escape starts and ends in a quoted scalar as written:
  // a range is widened over the escapes it cuts into.
  class Escapes {
   public:
    Escapes(std::string_view part, yaml::Style style) {
      if (!IsQuoted(style)) return;
      start_.resize(part.size() + 1);
      end_.resize(part.size() + 1);
      for (std::size_t i = 0; i <= part.size();) {
        const std::size_t n = i < part.size() ? EscapeAt(part, i, style) : 0;
        const std::size_t e = n == 0 ? i + 1 : std::min(i + n, part.size());
        for (std::size_t j = i; j < e && j <= part.size(); ++j) {
          start_[j] = n == 0 ? j : i;
          end_[j] = n == 0 ? j : e;
        }
        i = e;
      }
    }
    TextRange Widen(std::size_t a, std::size_t b) const {
      if (start_.empty()) return {a, b};
      return {start_[a], start_[b] == b ? b : end_[b]};
    }

   private:
    std::vector<std::size_t> start_, end_;
  };

  // SecretsInText of text_[from, to), ranges kept clear of a quoted
  // scalar's escapes.
  void Patterns(std::size_t from, std::size_t to, yaml::Style style) {
    // Inside a quoted scalar's quotes: a range that runs to the end (a key
    // block without its END line) leaves the closing quote. A block's
    // header is read with its lines: a comment after it may hold a
    // credential.
    if (IsQuoted(style)) std::tie(from, to) = Inside(text_, from, to, style);
    std::string_view part = text_.substr(from, to - from);
    std::vector<TextRange> found = SecretsInText(part);
    if (found.empty()) return;
    const Escapes escapes(part, style);
    for (auto [a, b] : found) {
      auto [c, d] = escapes.Widen(a, b);
      Mask(from + c, from + d);
    }
  }

  // The secrets a scalar's value holds once read (JSON in a quoted text,
  // escapes undone), masked where the text shows them as they are.
  void ReadSecrets(const Span& s) {
    const std::string& value = s.node->text;
    const auto [from, to] = Inside(text_, s.from, s.to, s.node->style);
    std::vector<TextRange> found = SecretsInText(value);
    if (found.empty()) return;
    std::string_view written = text_.substr(from, to - from);
    const Escapes escapes(written, s.node->style);
    std::unordered_set<std::string_view> seen;
    for (auto [a, b] : found) {
      std::string_view t = std::string_view(value).substr(a, b - a);
      if (t.empty() || !seen.insert(t).second) continue;
      texts_.emplace(t);
      for (std::size_t at = written.find(t); at != std::string_view::npos; at = written.find(t, at + t.size())) {
        auto [c, d] = escapes.Widen(at, at + t.size());
        Mask(from + c, from + d);
      }
    }
  }

  // A key that holds a secret name and, after a blank or a semicolon, what
  // was meant as its value ({DOCKER_PASSWORD hunter2}, DOCKER_PASSWORD; x).
  void NoteInKey(const Node& k) {
    const std::string& key = k.text;
    std::size_t sep = key.find_first_of(" \t;");
    if (sep == std::string::npos || !IsSecretName(key.substr(0, sep))) return;
    std::size_t from = key.find_first_not_of(" \t;", sep);
    if (from == std::string::npos) return;
    std::string tail = key.substr(from);
    texts_.insert(tail);
    const std::size_t a = r_.ByteAt(k.start), b = r_.ByteAt(k.end);
    std::size_t at = text_.substr(a, b - a).find(tail);
    if (at != std::string_view::npos) Mask(a + at, a + at + tail.size());
  }

  // The whole of a scalar as written, line by line: a plain one's text, a
  // quoted one's between its quotes, a block's lines below its header.
  void MaskWhole(const Span& s) {
    auto [from, to] = Inside(text_, s.from, s.to, s.node->style);
    if (IsBlock(s.node->style)) {
      // The header stays, a comment after it goes.
      const std::size_t header_end = LineEnd(text_, s.from);
      std::size_t hash = text_.substr(s.from, header_end - s.from).find('#');
      if (hash != std::string_view::npos) {
        auto [a, b] = Trimmed(text_, s.from + hash + 1, header_end);
        Mask(a, b);
      }
    } else if (!IsQuoted(s.node->style) && s.node->pre < s.node->start && from > 0 &&
               IsAnchorChar(text_[from - 1])) {
      ++from;  // right after its anchor's name (&a?b): the name stays apart
    }
    for (std::size_t line = from; line < to;) {
      std::size_t end = std::min(LineEnd(text_, line), to);
      auto [a, b] = Trimmed(text_, line, end);
      if (a < b) ranges_.emplace_back(a, b);
      line = NextLine(text_, end);
    }
    // Each line of a value on several lines is a text a program may print.
    const std::string& value = s.node->text;
    texts_.insert(value);
    for (std::size_t p = 0; p < value.size();) {
      std::size_t e = std::min(value.find('\n', p), value.size());
      texts_.insert(value.substr(p, e - p));
      p = e + 1;
    }
  }

  // A tag or anchor on a secret's value that YAML read where the writer
  // meant the value (KEY: !x, KEY: &x): masked, but for a standard tag and
  // an anchor that an alias refers to.
  void MaskProperties(const Node& n) {
    std::size_t p = r_.ByteAt(n.pre), end = n.kind == Node::Kind::kScalar ? r_.ByteAt(n.start) : p;
    while (p < end) {
      if (IsBlank(text_[p]) || IsBreak(text_[p])) {
        ++p;
        continue;
      }
      std::size_t e = p;
      while (e < end && !IsBlank(text_[e]) && !IsBreak(text_[e])) ++e;
      std::string_view word = text_.substr(p, e - p);
      if (word == "#" || word.starts_with("#")) {
        p = LineEnd(text_, p);
        continue;
      }
      const bool standard_tag = word.starts_with("!!") || word.starts_with("!<");
      const auto& aliased = r_.parsed.doc->aliased;
      const bool referenced = word.starts_with("&") &&
                              std::find(aliased.begin(), aliased.end(), word.substr(1)) != aliased.end();
      if ((word.starts_with("!") && !standard_tag) || (word.starts_with("&") && !referenced)) {
        Mask(p + 1, e);
      }
      p = e;
    }
  }

  void Document(std::size_t stop) {
    const yaml::Document& doc = *r_.parsed.doc;
    std::vector<Span> spans;
    for (const auto& n : doc.nodes) {
      if (n->kind == Node::Kind::kScalar && n->start < n->end) {
        spans.push_back({n.get(), r_.ByteAt(n->start), r_.ByteAt(n->end)});
      }
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });

    // The values of secret names, and the stretch of text from each such key
    // to the end of its value's last line, whose comments are masked.
    std::unordered_set<const Node*> secret;
    std::vector<TextRange> stretches;
    for (const auto& n : doc.nodes) {
      for (const auto& [k, v] : n->written) {
        if (k->kind != Node::Kind::kScalar) continue;
        NoteInKey(*k);
        if (IsSecretName(k->text)) {
          MarkAll(v, secret);
          MaskProperties(*v);
          std::size_t key_end = r_.ByteAt(k->end);
          std::size_t value_end = v->kind == Node::Kind::kScalar ? r_.ByteAt(std::max(v->end, v->pre)) : key_end;
          // A block's span runs over the blank lines after it.
          while (value_end > key_end && (IsBlank(text_[value_end - 1]) || IsBreak(text_[value_end - 1]))) {
            --value_end;
          }
          stretches.emplace_back(key_end, LineEnd(text_, std::max(key_end, value_end)));
        }
        TextRange proxy;
        if (IsProxyName(k->text) && v->kind == Node::Kind::kScalar && ProxyPasswordRange(v->text, proxy)) {
          const std::string password = v->text.substr(proxy.first, proxy.second - proxy.first);
          texts_.insert(password);
          const std::size_t from = r_.ByteAt(v->start), to = r_.ByteAt(v->end);
          std::size_t at = text_.substr(from, to - from).find(password);
          if (at != std::string_view::npos) Mask(from + at, from + at + password.size());
        }
      }
    }
    // What every scalar and comment shows, as written and as read.
    std::size_t p = 0;
    for (const Span& s : spans) {
      Comments(p, std::min(s.from, stop), stretches);
      Patterns(s.from, s.to, s.node->style);
      ReadSecrets(s);
      p = std::max(p, s.to);
    }
    Comments(p, stop, stretches);
    // The secrets' values, and every value that shows one of the texts.
    std::unordered_set<const Node*> values;
    if (doc.root != nullptr) values.insert(doc.root);
    for (const auto& n : doc.nodes) {
      for (const auto& kv : n->written) values.insert(kv.second);
      values.insert(n->items.begin(), n->items.end());
    }
    for (const Span& s : spans) {
      if (secret.count(s.node) != 0 && !s.node->is_null()) MaskWhole(s);
    }
    for (const Span& s : spans) {
      if (values.count(s.node) != 0 && !s.node->is_null() && texts_.count(s.node->text) != 0) MaskWhole(s);
    }
  }

  // Every scalar of a secret's value, keys too where it is a map by mistake.
  static void MarkAll(const Node* top, std::unordered_set<const Node*>& out) {
    std::vector<const Node*> todo{top};
    while (!todo.empty()) {
      const Node* n = todo.back();
      todo.pop_back();
      if (!out.insert(n).second) continue;
      todo.insert(todo.end(), n->items.begin(), n->items.end());
      for (const auto& [k, v] : n->written) {
        if (k->tag != yaml::kMergeTag) todo.push_back(k);  // "<<" keeps merging
        todo.push_back(v);
      }
    }
  }

  // The comments in [from, to), which holds no scalar: a comment inside a
  // secret's stretch is masked whole.
  void Comments(std::size_t from, std::size_t to, const std::vector<TextRange>& stretches) {
    for (std::size_t i = from; i < to; ++i) {
      if (text_[i] != '#' || (i > 0 && !IsBlank(text_[i - 1]) && !IsBreak(text_[i - 1]))) continue;
      std::size_t end = std::min(LineEnd(text_, i), to);
      Patterns(i, end, yaml::Style::kPlain);
      for (auto [a, b] : stretches) {
        if (a <= i && i < b) {
          auto [c, d] = Trimmed(text_, i + 1, end);
          Mask(c, d, false);
          Words(c, d);
          break;
        }
      }
      i = end;
    }
  }

  // The words of a masked comment that look like secrets (a digit, an inner
  // capital or a sign), each a text the logger masks wherever it appears.
  void Words(std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to;) {
      std::size_t e = p;
      while (e < to && !IsBlank(text_[e])) ++e;
      std::string_view w = text_.substr(p, e - p);
      bool looks = false;
      for (std::size_t i = 0; i < w.size(); ++i) {
        const char c = w[i];
        looks = looks || (c >= '0' && c <= '9') || (i > 0 && c >= 'A' && c <= 'Z') ||
                !(IsAnchorChar(c) || static_cast<unsigned char>(c) >= 0x80);
      }
      if (looks) texts_.emplace(w);
      p = e + 1;
    }
  }

  // From where the parse stopped, line by line.
  void Rest(std::size_t from) {
    std::size_t open = std::string::npos;  // the indentation of a secret whose value is open
    for (std::size_t line = from; line < text_.size();) {
      const std::size_t end = LineEnd(text_, line);
      std::size_t body = line;
      while (body < end && (text_[body] == ' ')) ++body;
      const std::size_t indent = body - line;
      auto [a, b] = Trimmed(text_, body, end);
      // A secret's value goes on over lines indented deeper, and over lines
      // that read as no key, item, comment or document marker (a pasted
      // key, a wrapped token).
      if (open != std::string::npos && a < b && (indent > open || !Structural(a, b))) {
        Mask(a, b);
      } else {
        if (a < b) open = std::string::npos;
        Line(body, end, indent, open);
      }
      line = NextLine(text_, end);
    }
  }

  bool Structural(std::size_t a, std::size_t b) const {
    std::string_view s = text_.substr(a, b - a);
    if (s.starts_with("#") || s.starts_with("- ") || s == "-" || s == "---" || s.starts_with("--- ") || s == "...") {
      return true;
    }
    std::size_t colon = s.find(':');
    if (colon == std::string_view::npos || (colon + 1 < s.size() && !IsBlank(s[colon + 1]))) return false;
    auto [a2, b2] = Trimmed(s, 0, colon);
    std::string_view name = s.substr(a2, b2 - a2);
    return !name.empty() && (name.find_first_of(" \t") == std::string_view::npos || name[0] == '"' || name[0] == '\'');
  }

  void Line(std::size_t body, std::size_t end, std::size_t indent, std::size_t& open) {
    std::size_t p = body;
    while (p + 1 < end && (text_[p] == '-' || text_[p] == '?') && IsBlank(text_[p + 1])) {
      p += 2;
      while (p < end && IsBlank(text_[p])) ++p;
    }
    // NAME: or NAME= (NAME perhaps quoted), then the rest of the line.
    std::size_t name_from = p, name_to = p, sep = p;
    if (p < end && (text_[p] == '"' || text_[p] == '\'')) {
      name_from = p + 1;
      name_to = std::min(text_.find(text_[p], p + 1), end);
      sep = std::min(name_to + 1, end);
    } else {
      while (sep < end && text_[sep] != ':' && text_[sep] != '=' && !IsBlank(text_[sep])) ++sep;
      name_to = sep;
    }
    while (sep < end && IsBlank(text_[sep])) ++sep;
    if (sep < end && (text_[sep] == ':' || text_[sep] == '=') &&
        IsSecretName(text_.substr(name_from, name_to - name_from))) {
      auto [a, b] = Trimmed(text_, sep + 1, end);
      // A block's header stays.
      if (a < b && (text_[a] == '|' || text_[a] == '>')) {
        std::size_t h = a + 1;
        while (h < b && std::string_view("+-0123456789").find(text_[h]) != std::string_view::npos) ++h;
        a = Trimmed(text_, h, b).first;
        if (a < b && text_[a] == '#') ++a;
      }
      Mask(a, b);
      // The name of an anchor, alias or tag that YAML took it for, and what
      // follows such a name.
      if (a < b && std::string_view("*&!").find(text_[a]) != std::string_view::npos) {
        Mask(a + 1, b);
        std::size_t blank = text_.find(' ', a);
        if (blank < b) Mask(Trimmed(text_, blank, b).first, b);
      }
      open = indent;
    }
    // Every quoted run, ended by its line at the latest.
    for (std::size_t i = body; i < end; ++i) {
      const char q = text_[i];
      if ((q != '"' && q != '\'') || (i > body && std::string_view(" \t:[{,=").find(text_[i - 1]) == std::string_view::npos)) {
        continue;
      }
      std::size_t close = i + 1;
      while (close < end && text_[close] != q) close += (q == '"' && text_[close] == '\\') ? 2 : 1;
      close = std::min(close, end);
      Mask(i + 1, close, false);
      i = close;
    }
    Patterns(body, end, yaml::Style::kPlain);
  }

  const ConfigReading& r_;
  std::string_view text_;
  std::vector<TextRange> ranges_;
  std::unordered_set<std::string> texts_;
};

}  // namespace

FileSecrets FindSecrets(const ConfigReading& reading) { return Finder(reading).Run(); }

}  // namespace nomadkit
