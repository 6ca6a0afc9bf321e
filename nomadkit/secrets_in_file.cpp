// The secrets of a configuration file: what the parser reads as values of
// secret names and what the lines show after a secret name however YAML
// reads it, combined into the texts for the logger and the "read config:"
// entry.
#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "nomadkit/secret_edit.h"
#include "nomadkit/secrets.h"
#include "nomadkit/secrets_in_lines.h"
#include "nomadkit/secrets_in_values.h"
#include "nomadkit/sys/utf8.h"
#include "nomadkit/url_passwords.h"
#include "nomadkit/yaml/document.h"
#include "nomadkit/yaml/resolve.h"

namespace nomadkit {
namespace {

// What a byte YAML cannot read becomes in the copy that is parsed: a letter
// of no meaning to YAML wherever it stands, so offsets and structure stay.
constexpr char kPlaceholder = '_';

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

struct Found {
  std::vector<Edit> parser;  // where the parser found secrets
  std::vector<Edit> lines;   // where the lines show them
  std::vector<Edit> urls;    // URL passwords in the text, wherever they are
  bool parsed = false;       // the whole text reads as YAML
};

Found FindAll(std::string_view copy, std::unordered_set<std::string>& texts) {
  Found found;
  SecretValues values = FindSecretValues(copy);
  found.parsed = !values.read.err;
  texts = std::move(values.texts);

  LineSecrets lines = FindSecretsInLines(copy);
  for (const auto& [from, to] : UrlPasswordRanges(copy)) {
    texts.emplace(copy.substr(from, to - from));
    found.urls.push_back({from, to, std::string(kMasked)});
  }
  texts.merge(lines.texts);
  found.lines = std::move(lines.edits);
  found.parser = SecretValueEdits(copy, values, texts);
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
