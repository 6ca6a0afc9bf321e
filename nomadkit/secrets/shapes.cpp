#include "nomadkit/secrets/shapes.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "nomadkit/console/json_string.h"
#include "nomadkit/secrets/chars.h"
#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/sys/base64.h"
#include "nomadkit/sys/utf8.h"

namespace nomadkit::shapes {
namespace {

bool IsDigit(char c) { return chars::Is(c, chars::kDigit); }
bool IsUpper(char c) { return chars::Is(c, chars::kUpper); }
bool IsAlnum(char c) { return chars::Is(c, chars::kAlnum); }
bool IsWordChar(char c) { return chars::Is(c, chars::kAlnum | chars::kWordPunct); }
bool IsBase64Char(char c) { return chars::Is(c, chars::kAlnum | chars::kBase64Punct); }

// [from, to) split at line breaks, each piece without blanks at its ends.
void ByLine(std::string_view text, std::size_t from, std::size_t to, std::vector<TextRange>& out) {
  while (from < to) {
    std::size_t end = from;
    std::size_t brk = 0;
    while (end < to && (brk = chars::BreakAt(text, end)) == 0) ++end;
    std::size_t a = from, b = end;
    while (a < b && chars::Is(text[a], chars::kBlank)) ++a;
    while (b > a && chars::Is(text[b - 1], chars::kBlank)) --b;
    if (a < b) out.emplace_back(a, b);
    from = end + std::max<std::size_t>(brk, 1);
  }
}

// -----BEGIN LABEL----- at i: the end of the marker and the label.
bool PemMarker(std::string_view text, std::size_t i, std::string_view word, std::size_t& end,
               std::string_view& label) {
  if (text.substr(i, 5) != "-----" || text.substr(i + 5, word.size()) != word) return false;
  std::size_t from = i + 5 + word.size();
  std::size_t close = text.find("-----", from);
  if (close == std::string_view::npos || close - from > 64) return false;
  label = text.substr(from, close - from);
  if (label.find_first_of("\r\n") != std::string_view::npos) return false;
  end = close + 5;
  return true;
}

// The ordered form, as the frame's metadata reader and the doctor use: one
// JSON reader in each program.
using Json = nlohmann::ordered_json;

// Deeper values are not looked at: the walk below recurses.
constexpr int kMaxDepth = 256;

// Every scalar under a secret name, at any depth, as JSON writes it: a
// secret name's value, or each item of its list; an object under it is read
// by its own names ("endpointCredentials": [{"endpoint": …, "password": …}]).
// A string is written with its quotes, found as the whole string it is; an
// integer in decimal. A fraction or an exponent is not written back: the
// serializer it would take costs the programs more than such a secret is
// likely.
void SecretScalars(const Json& v, bool secret, int depth, std::vector<std::string>& out) {
  if (depth > kMaxDepth) return;
  if (v.is_object()) {
    for (const auto& [k, item] : v.items()) SecretScalars(item, IsSecretName(k), depth + 1, out);
  } else if (v.is_array()) {
    for (const auto& item : v) SecretScalars(item, secret, depth + 1, out);
  } else if (!secret) {
    return;
  } else if (v.is_string()) {
    out.push_back(console::JsonString(v.get_ref<const std::string&>()));
  } else if (v.is_number_unsigned()) {
    out.push_back(std::to_string(v.get<std::uint64_t>()));
  } else if (v.is_number_integer()) {
    out.push_back(std::to_string(v.get<std::int64_t>()));
  }
}

// The end of the JSON object or array that starts at i: its closing bracket
// outside strings; npos when the text ends first.
std::size_t BalancedEnd(std::string_view text, std::size_t i) {
  int depth = 0;
  for (std::size_t p = i; p < text.size(); ++p) {
    const char c = text[p];
    if (c == '"') {
      for (++p; p < text.size() && text[p] != '"'; ++p) {
        if (text[p] == '\\') ++p;
      }
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) return p + 1;
    }
  }
  return std::string_view::npos;
}

bool Run(std::string_view line, std::size_t i, std::size_t min, bool (*ok)(char), std::size_t& end) {
  end = i;
  while (end < line.size() && ok(line[end])) ++end;
  return end - i >= min;
}

// The end of a token of a known shape that starts at i; i when none does.
std::size_t TokenAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return i;
  auto alnum = [](char c) { return IsAlnum(c); };
  auto word = [](char c) { return IsWordChar(c); };
  auto upper_digit = [](char c) { return IsUpper(c) || IsDigit(c); };
  std::string_view rest = s.substr(i);
  std::size_t end = i;
  // By the first letter, so that each word is compared with the shapes that
  // start as it does.
  switch (rest[0]) {
    case 'g':
      for (std::string_view p : {"ghp_", "gho_", "ghu_", "ghs_", "ghr_"}) {
        if (rest.starts_with(p) && Run(s, i + p.size(), 20, alnum, end)) return end;
      }
      if (rest.starts_with("github_pat_") && Run(s, i + 11, 20, word, end)) return end;
      if (rest.starts_with("glpat-") && Run(s, i + 6, 20, word, end)) return end;
      break;
    case 'x': {
      constexpr std::string_view kSlackKinds = "abposr";
      if (rest.size() > 5 && rest.starts_with("xox") && kSlackKinds.find(rest[3]) != std::string_view::npos &&
          rest[4] == '-' && Run(s, i + 5, 10, word, end)) {
        return end;
      }
      break;
    }
    case 'A':
      if ((rest.starts_with("AKIA") || rest.starts_with("ASIA")) && Run(s, i + 4, 16, upper_digit, end) &&
          end == i + 20) {
        return end;
      }
      if (rest.starts_with("AIza") && Run(s, i + 4, 35, word, end)) return end;
      break;
    case 's':
      if (rest.starts_with("sk-") && Run(s, i + 3, 20, word, end)) return end;
      break;
    case 'e':
      if (rest.starts_with("eyJ") && Run(s, i + 3, 5, word, end) && end < s.size() && s[end] == '.' &&
          s.substr(end + 1, 3) == "eyJ" && Run(s, end + 4, 5, word, end) && end < s.size() && s[end] == '.') {
        Run(s, end + 1, 0, word, end);
        return end;
      }
      break;
    default:
      break;
  }
  return i;
}

}  // namespace

void PemBlocks(std::string_view text, std::vector<TextRange>& out) {
  for (std::size_t i = text.find("-----BEGIN "); i != std::string_view::npos; i = text.find("-----BEGIN ", i + 1)) {
    std::size_t body = 0;
    std::string_view label;
    if (!PemMarker(text, i, "BEGIN ", body, label)) continue;
    if (sys::ContainsFold(label, "CERTIFICATE") || sys::ContainsFold(label, "PUBLIC")) continue;
    std::size_t end = text.find("-----END ", body);
    if (end == std::string_view::npos) end = text.size();
    // Written on one line (a JSON string's \n), the block is one piece.
    ByLine(text, body, end, out);
    i = end;
  }
}

void JsonValues(std::string_view text, std::vector<TextRange>& out) {
  for (std::size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', i + 1)) {
    // An object's first key is a string: a YAML flow map or a brace of
    // other text is passed over without a scan to its end.
    std::size_t first = text.find_first_not_of(" \t\r\n", i + 1);
    if (first == std::string_view::npos || text[first] != '"') continue;
    std::size_t end = BalancedEnd(text, i);
    // An object left open (a truncated entry) may still hold one that
    // closes: the next brace is looked at.
    if (end == std::string_view::npos) continue;
    std::string_view part = text.substr(i, end - i);
    Json doc = Json::parse(part.begin(), part.end(), nullptr, false);
    if (doc.is_discarded()) continue;
    std::vector<std::string> values;
    SecretScalars(doc, false, 0, values);
    for (const std::string& v : values) {
      const bool quoted = v.starts_with('"');
      for (std::size_t at = part.find(v); at != std::string_view::npos; at = part.find(v, at + 1)) {
        const std::size_t after = at + v.size();
        // A number stands alone: not a piece of a longer one.
        constexpr std::string_view kBefore = "0123456789.-+eE", kAfter = "0123456789.eE";
        if (!quoted && ((at > 0 && kBefore.find(part[at - 1]) != std::string_view::npos) ||
                        (after < part.size() && kAfter.find(part[after]) != std::string_view::npos))) {
          continue;
        }
        if (quoted && v.size() > 2) out.emplace_back(i + at + 1, i + after - 1);
        if (!quoted) out.emplace_back(i + at, i + after);
      }
    }
    i = end - 1;
  }
}

void TokenShapes(std::string_view line, std::vector<TextRange>& out) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Every shape starts with one of these letters.
    const char c = line[i];
    if ((i > 0 && IsWordChar(line[i - 1])) || (c != 'g' && c != 'x' && c != 'A' && c != 's' && c != 'e')) {
      continue;
    }
    std::size_t end = TokenAt(line, i);
    if (end == i) continue;
    out.emplace_back(i, end);
    i = end;
  }
}

bool IsTokenShape(std::string_view word) { return !word.empty() && TokenAt(word, 0) == word.size(); }

bool DecodeCredential(std::string_view base64, std::string& user_password) {
  if (!CredentialLength(base64.size())) return false;
  for (char c : base64) {
    if (!IsBase64Char(c) && c != '=') return false;
  }
  std::string s;
  if (!sys::DecodeBase64(base64, s)) return false;
  if (s.ends_with("\r\n")) {
    s.resize(s.size() - 2);
  } else if (s.ends_with('\n')) {
    s.pop_back();
  }
  for (char c : s) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  std::size_t colon = s.find(':');
  if (colon == std::string::npos || colon + 1 == s.size()) return false;
  // The password may be in any code page; the user name is text, which
  // random bytes that happen to hold a colon rarely are.
  if (!sys::IsValidUtf8(std::string_view(s).substr(0, colon))) return false;
  user_password = std::move(s);
  return true;
}

void Base64Credentials(std::string_view line, std::vector<TextRange>& out) {
  std::string decoded;
  for (std::size_t i = 0; i < line.size();) {
    if (!IsBase64Char(line[i]) || (i > 0 && IsBase64Char(line[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t e = i;
    while (e < line.size() && IsBase64Char(line[e])) ++e;
    for (int pad = 0; pad < 2 && e < line.size() && line[e] == '='; ++pad) ++e;
    // Tested here first: most words are not of a credential's length.
    if (CredentialLength(e - i) && DecodeCredential(line.substr(i, e - i), decoded)) out.emplace_back(i, e);
    i = e;
  }
}

}  // namespace nomadkit::shapes
