// Which names hold secrets, and the secret parts of any text: values of
// secret names inside a line, user info of URLs and of scheme-less
// addresses, Authorization headers, webhook paths, the notes people keep of
// the commands that set a secret, and the shapes of shapes.h; and the forms a
// secret comes back in.
#include <algorithm>
#include <cstdint>

#include "nomadkit/secrets/chars.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/secrets/shapes.h"
#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/yaml/resolve.h"

namespace nomadkit {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsAlnum(char c) { return chars::Is(c, chars::kAlnum); }
bool IsLower(char c) { return chars::Is(c, chars::kLower); }
bool IsBlank(char c) { return chars::Is(c, chars::kBlank); }
bool IsQuote(char c) { return chars::Is(c, chars::kQuote); }
bool IsNameChar(char c) { return chars::Is(c, chars::kAlnum | chars::kNamePunct); }
bool IsTokenChar(char c) { return chars::Is(c, chars::kAlnum | chars::kTokenPunct); }

// Where an unquoted value that starts at i ends.
std::size_t ValueEnd(std::string_view line, std::size_t i) {
  while (i < line.size() && !chars::Is(line[i], chars::kValueEnd)) ++i;
  return i;
}

// A value at v, quoted or not: its text without the quotes. A quote that
// does not close reads as the start of an unquoted value.
TextRange ValueAt(std::string_view line, std::size_t v) {
  std::string_view q = line.substr(v, 1);
  if (line.substr(v, 2) == "\\\"") q = line.substr(v, 2);  // inside a double-quoted YAML text
  std::size_t close = q.empty() || (q != "\"" && q != "'" && q != "\\\"") ? npos : line.find(q, v + q.size());
  if (close != npos) return {v + q.size(), close};
  std::size_t from = v;
  if (!q.empty() && (IsQuote(q[0]) || q[0] == '\\')) from = v + q.size();
  return {from, ValueEnd(line, from)};
}

// The last character before i that is not blank; 0 at the line's start.
char Before(std::string_view line, std::size_t i) {
  while (i > 0 && IsBlank(line[i - 1])) --i;
  return i == 0 ? '\0' : line[i - 1];
}

// A value that only stands for one: ..., <its value>.
bool IsPlaceholder(std::string_view v) {
  return (!v.empty() && v.find_first_not_of('.') == npos) || (v.size() > 2 && v.front() == '<' && v.back() == '>');
}

// NAME=value, NAME = value, NAME: value with a secret NAME.
void Assignments(std::string_view line, std::vector<TextRange>& out) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char sep = line[i];
    // NAME:value without a blank too, but not a URL's "://" or "::".
    if (sep != '=' && !(sep == ':' && (i + 1 == line.size() || (line[i + 1] != '/' && line[i + 1] != ':')))) {
      continue;
    }
    if (sep == '=' && i + 1 < line.size() && line[i + 1] == '=') {  // a comparison
      ++i;
      continue;
    }
    std::size_t end = i;
    if (sep == '=') {
      while (end > 0 && IsBlank(line[end - 1])) --end;
    }
    std::size_t begin = end;
    while (begin > 0 && IsNameChar(line[begin - 1])) --begin;
    if (begin == end) continue;
    std::string_view name = line.substr(begin, end - begin);
    std::size_t v = i + 1;
    TextRange proxy;
    if (IsProxyName(name)) {
      std::size_t e = v;
      while (e < line.size() && !IsBlank(line[e]) && !IsQuote(line[e])) ++e;
      if (ProxyPasswordRange(line.substr(v, e - v), proxy)) out.emplace_back(v + proxy.first, v + proxy.second);
      continue;
    }
    while (v < line.size() && IsBlank(line[v])) ++v;
    auto [from, to] = ValueAt(line, v);
    const char before = begin == 0 ? '\0' : line[begin - 1];
    // In a URL's query, a key or a code is as secret as a password.
    bool query = before == '?' || before == '&';
    bool secret = IsSecretName(name);
    for (std::string_view q : kQuerySecretNames) secret = secret || (query && sys::EqualFold(name, q));
    // Pwd is a connection string's password: in a ;-separated list that
    // names a user (Uid=sa;Pwd=x;), where the shell's PWD never stands.
    secret = secret || (sys::EqualFold(name, "PWD") && (before == ';' || (to < line.size() && line[to] == ';')) &&
                        (sys::ContainsFold(line, "uid=") || sys::ContainsFold(line, "user id=") || sys::ContainsFold(line, "user=")));
    // A lower-case word followed by a colon in a sentence ("a secret: its
    // value") is no key: one is a key where a key can start.
    const bool word = std::all_of(name.begin(), name.end(), IsLower);
    if (secret && sep == ':' && word && std::string_view("#-{[,;\"'(/").find(Before(line, begin)) == npos &&
        Before(line, begin) != '\0') {
      secret = false;
    }
    if (!secret || IsPlaceholder(line.substr(from, to - from))) continue;
    // A block's header ("KEY: |-") is no value.
    const bool header = from < to && (line[from] == '|' || line[from] == '>') &&
                        line.substr(from + 1, to - from - 1).find_first_not_of("+-0123456789") == npos;
    if (from < to && !header) out.emplace_back(from, to);
    i = std::max(i, to == 0 ? 0 : to - 1);
  }
}

bool IsSchemeChar(char c) { return chars::Is(c, chars::kAlnum | chars::kSchemePunct); }

// A character of a user name in user info: an apostrophe between letters
// (o'brien) too.
bool IsUserChar(std::string_view s, std::size_t i) {
  const char c = s[i];
  if (c == '\'') return i > 0 && i + 1 < s.size() && IsAlnum(s[i - 1]) && IsAlnum(s[i + 1]);
  return !(c == '/' || c == '?' || c == '#' || IsBlank(c) || IsQuote(c));
}

// Passwords that say the user is the token: GitHub's x-oauth-basic, and
// none at all (https://TOKEN:@host).
bool PasswordNamesTheUser(std::string_view password) {
  return password.empty() || sys::EqualFold(password, "x-oauth-basic") || sys::EqualFold(password, "x-oauth-token");
}

// A webhook's secret path: what follows /services/ at hooks.slack.com and a
// /webhooks/, /webhook/ or /webhookb2/ segment anywhere.
void WebhookPath(std::string_view url, std::size_t at, std::vector<TextRange>& out) {
  std::size_t host_end = url.find('/');
  if (host_end == npos) return;
  std::string_view host = url.substr(0, host_end);
  std::size_t end = host_end;
  while (end < url.size() && !IsBlank(url[end]) && !IsQuote(url[end]) && url[end] != '?' && url[end] != '#') ++end;
  std::string_view path = url.substr(host_end, end - host_end);
  std::size_t from = npos;
  if (sys::EndsWithFold(host, "hooks.slack.com") && path.starts_with("/services/")) from = 10;
  for (std::string_view seg : {"/webhooks/", "/webhook/", "/webhookb2/"}) {
    for (std::size_t p = 0; p + seg.size() <= path.size() && from == npos; ++p) {
      if (sys::EqualFold(path.substr(p, seg.size()), seg)) from = p + seg.size();
    }
  }
  if (from != npos && host_end + from < end) out.emplace_back(at + host_end + from, at + end);
}

// User info of URLs: the password, or a user that is a token.
void UrlSecrets(std::string_view line, std::vector<TextRange>& out) {
  std::size_t from = 0;
  for (std::size_t sep = line.find("://"); sep != npos; sep = line.find("://", from)) {
    from = sep + 3;
    std::size_t scheme = sep;
    while (scheme > 0 && IsSchemeChar(line[scheme - 1])) --scheme;
    while (scheme < sep && !(IsAlnum(line[scheme]) && !(line[scheme] >= '0' && line[scheme] <= '9'))) ++scheme;
    if (scheme == sep) continue;
    std::size_t end = line.find("://", from);
    std::string_view rest = line.substr(from, end == npos ? npos : end - from);
    // The user name ends at the first colon; an @ may come before it (an
    // e-mail address), nothing a user name cannot hold.
    std::size_t colon = npos, first_at = npos, stop = rest.size();
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '@' && first_at == npos) first_at = i;
      if (rest[i] == ':') {
        colon = i;
        break;
      }
      if (!IsUserChar(rest, i)) {
        stop = i;
        break;
      }
    }
    // The password ends at the last @ of its word; where its word holds
    // none, it holds a blank, and ends at the last @ of the line.
    std::size_t at = npos;
    if (colon != npos) {
      std::size_t word_end = rest.find_first_of(" \t", colon);
      at = rest.substr(0, word_end).rfind('@');
      if (at == npos || at < colon) at = rest.rfind('@');
    }
    if (at == npos) at = rest.rfind('@');
    std::size_t host = 0;
    if (colon != npos && at != npos && at > colon) {
      std::string_view password = rest.substr(colon + 1, at - colon - 1);
      if (!password.empty()) out.emplace_back(from + colon + 1, from + at);
      if (PasswordNamesTheUser(password) || shapes::IsTokenShape(rest.substr(0, colon))) {
        out.emplace_back(from, from + colon);
      }
      host = at + 1;
    } else if (first_at != npos && first_at < stop && (colon == npos || colon > first_at)) {
      if (first_at >= 12 || shapes::IsTokenShape(rest.substr(0, first_at))) out.emplace_back(from, from + first_at);
      host = first_at + 1;
    }
    WebhookPath(rest.substr(host), from + host, out);
    from += host;
  }
}

// Where a user name may start: after these, or at the line's start ('\0').
bool IsUserStart(char before) { return before == '\0' || chars::Is(before, chars::kUserStart); }

// user:password@host without a scheme, where a word starts: a proxy
// address (jdoe:x@proxy:3128, "jdoe:x\\y@proxy", 'jdoe:x''y@proxy') or a
// Go DSN (root:x@tcp(db:3306)/app). The password runs to the last @ of the
// word.
void SchemelessUserInfo(std::string_view line, std::vector<TextRange>& out) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!IsUserStart(i == 0 ? '\0' : line[i - 1]) || !IsNameChar(line[i])) continue;
    std::size_t colon = i;
    while (colon < line.size() &&
           (IsNameChar(line[colon]) || line[colon] == '\\' || (line[colon] == '\'' && IsUserChar(line, colon)))) {
      ++colon;
    }
    if (colon >= line.size() || line[colon] != ':' || line.substr(colon + 1, 2) == "//") {
      i = colon;
      continue;
    }
    std::size_t end = colon + 1;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    std::string_view word = line.substr(colon + 1, end - colon - 1);
    std::size_t at = word.rfind('@');
    // A drive letter's path (C:\x@y) is no user info.
    const bool drive = colon == i + 1 && (word.starts_with('\\') || word.starts_with('/'));
    if (at != npos && at > 0 && at + 1 < word.size() && !drive &&
        (IsAlnum(word[at + 1]) || word[at + 1] == '[' || word[at + 1] == '(')) {
      out.emplace_back(colon + 1, colon + 1 + at);
    }
    i = end;
  }
}

// user/password@host, as Oracle writes it (scott/x@db:1521/ORCL,
// jdbc:oracle:thin:scott/x@db); not an image's digest (a/b@sha256:…).
void SlashUserInfo(std::string_view line, std::vector<TextRange>& out) {
  for (std::size_t slash = line.find('/'); slash != npos; slash = line.find('/', slash + 1)) {
    std::size_t user = slash;
    while (user > 0 && (IsAlnum(line[user - 1]) || line[user - 1] == '_' || line[user - 1] == '$')) --user;
    if (user == slash) continue;
    const char before = user == 0 ? '\0' : line[user - 1];
    if (!IsUserStart(before) && before != ':') continue;
    std::size_t at = slash + 1;
    while (at < line.size() && !IsBlank(line[at]) && !IsQuote(line[at]) && line[at] != '/' && line[at] != '@') ++at;
    if (at >= line.size() || line[at] != '@' || at == slash + 1 || at + 1 >= line.size()) continue;
    std::string_view host = line.substr(at + 1);
    if (host.starts_with("sha256:") || host.starts_with("sha512:")) continue;
    if (host.size() > 1 && host[0] == 'v' && host[1] >= '0' && host[1] <= '9') continue;  // actions/checkout@v4
    if (IsAlnum(host[0]) || host[0] == '/' || host[0] == '(' || host[0] == '[') out.emplace_back(slash + 1, at);
  }
}

// Authorization: SCHEME credentials (Bearer, Basic, token, Digest, …), the
// header as curl and HTTP clients write it: everything after the scheme, to
// a quote, the end of a flow map or list, or the line's end.
void AuthorizationHeaders(std::string_view line, std::vector<TextRange>& out) {
  constexpr std::string_view kName = "authorization";
  for (std::size_t i = 0; i + kName.size() < line.size(); ++i) {
    if ((line[i] | 0x20) != 'a' || !sys::EqualFold(line.substr(i, kName.size()), kName) ||
        (i > 0 && IsAlnum(line[i - 1]))) {
      continue;
    }
    std::size_t v = i + kName.size();
    if (IsQuote(line[v])) ++v;
    while (v < line.size() && IsBlank(line[v])) ++v;
    if (v >= line.size() || (line[v] != ':' && line[v] != '=')) continue;
    ++v;
    while (v < line.size() && (IsBlank(line[v]) || IsQuote(line[v]))) ++v;
    std::size_t scheme = v;
    while (scheme < line.size() && (IsAlnum(line[scheme]) || line[scheme] == '-')) ++scheme;
    if (scheme < line.size() && IsBlank(line[scheme])) {
      v = scheme;
      while (v < line.size() && IsBlank(line[v])) ++v;
    }
    std::size_t end = v;
    while (end < line.size() && !IsQuote(line[end]) && line[end] != '}' && line[end] != ']') ++end;
    while (end > v && IsBlank(line[end - 1])) --end;
    if (v < end) out.emplace_back(v, end);
    i = end;
  }
}

// "Bearer x" and "Basic x" credentials.
void AuthSchemes(std::string_view line, std::vector<TextRange>& out) {
  for (std::string_view word : {"bearer", "basic"}) {
    for (std::size_t i = 0; i + word.size() < line.size(); ++i) {
      if ((line[i] | 0x20) != 'b' || !sys::EqualFold(line.substr(i, word.size()), word)) continue;
      if (i > 0 && IsAlnum(line[i - 1])) continue;
      std::size_t v = i + word.size();
      if (!IsBlank(line[v])) continue;
      while (v < line.size() && IsBlank(line[v])) ++v;
      std::size_t e = v;
      while (e < line.size() && IsTokenChar(line[e])) ++e;
      if (e - v >= 8) out.emplace_back(v, e);
    }
  }
}

// The word at i, quoted or not, and where it ends (after a closing quote).
TextRange WordAt(std::string_view line, std::size_t i, std::size_t& end) {
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && IsQuote(line[i])) {
    std::size_t close = line.find(line[i], i + 1);
    if (close != npos) {
      end = close + 1;
      return {i + 1, close};
    }
    ++i;
  }
  end = i;
  while (end < line.size() && !IsBlank(line[end]) && !IsQuote(line[end])) ++end;
  return {i, end};
}

// Whether the word at p is w, in any letter case, standing alone.
bool WordIs(std::string_view line, std::size_t p, std::string_view w) {
  return sys::EqualFold(line.substr(p, w.size()), w) && (p == 0 || !IsNameChar(line[p - 1])) &&
         (p + w.size() == line.size() || !IsNameChar(line[p + w.size()]));
}

// The commands people note next to a secret: setx NAME value,
// SetEnvironmentVariable("NAME", "value", …) and docker login -p value
// (--password value).
void NoteForms(std::string_view line, std::vector<TextRange>& out) {
  bool login = false;
  for (std::size_t p = 0; p < line.size(); ++p) {
    const char c = static_cast<char>(line[p] | 0x20);  // ASCII lower case
    if (c != 'l' && c != 's' && line[p] != '-') continue;
    if (WordIs(line, p, "login")) login = true;
    if (WordIs(line, p, "setx")) {
      std::size_t end = p + 4;
      auto [a, b] = WordAt(line, end, end);
      auto [c, d] = WordAt(line, end, end);
      if (IsSecretName(line.substr(a, b - a)) && c < d) out.emplace_back(c, d);
    } else if (sys::EqualFold(line.substr(p, 22), "SetEnvironmentVariable")) {
      std::size_t open = line.find('(', p);
      if (open == npos) continue;
      std::size_t end = open + 1;
      auto [a, b] = WordAt(line, end, end);
      while (end < line.size() && (IsBlank(line[end]) || line[end] == ',')) ++end;
      auto [c, d] = WordAt(line, end, end);
      if (IsSecretName(line.substr(a, b - a)) && c < d) out.emplace_back(c, d);
    } else if ((login && WordIs(line, p, "-p") && (p == 0 || IsBlank(line[p - 1]))) || WordIs(line, p, "--password")) {
      std::size_t end = p + (line[p + 1] == 'p' ? 2 : 10);
      if (end >= line.size() || !IsBlank(line[end])) continue;
      auto [c, d] = WordAt(line, end, end);
      if (c < d) out.emplace_back(c, d);
    }
  }
}

// A set of ASCII characters, as two words of bits.
struct CharSet {
  std::uint64_t bits[2] = {};

  static constexpr CharSet Of(std::string_view cs) {
    CharSet set;
    for (char c : cs) set.bits[static_cast<unsigned char>(c) >> 6] |= std::uint64_t{1} << (c & 63);
    return set;
  }
  // Whether the sets share a character.
  [[gnu::always_inline]] constexpr bool Meets(const CharSet& other) const {
    return ((bits[0] & other.bits[0]) | (bits[1] & other.bits[1])) != 0;
  }
};

// What a line holds that the rules below need.
struct LineFacts {
  CharSet ascii;  // its ASCII characters
  // Its longest run of letters, digits and + / = _ - . ~: a base64 text
  // and a token of a known shape are such runs.
  std::size_t longest_run = 0;
};

// The end of the line that starts at pos (its first line break, or the
// text's end) and what the line holds, in one pass.
std::size_t LineAt(std::string_view text, std::size_t pos, LineFacts& facts) {
  constexpr unsigned kRun = chars::kAlnum | chars::kTokenPunct;
  std::size_t run = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (chars::BreakAt(text, pos) != 0) break;
    const auto u = static_cast<unsigned char>(c);
    if (u < 128) facts.ascii.bits[u >> 6] |= std::uint64_t{1} << (u & 63);
    run = chars::Is(c, kRun) ? run + 1 : 0;
    facts.longest_run = std::max(facts.longest_run, run);
  }
  return pos;
}

// The shortest token that TokenShapes finds.
constexpr std::size_t kShortestToken = 15;  // xoxb- and ten characters

// Each rule runs only where the line holds the characters without which it
// finds nothing: most lines of an entry cost no more than LineAt's pass.
std::vector<TextRange> InLine(std::string_view line, const LineFacts& facts) {
  static constexpr CharSet kSeparators = CharSet::Of("=:"), kColon = CharSet::Of(":"), kSlash = CharSet::Of("/"),
                          kAt = CharSet::Of("@"), kB = CharSet::Of("bB"), kBlanks = CharSet::Of(" \t"),
                          kNotes = CharSet::Of("xX(-");  // setx, SetEnvironmentVariable(…, -p, --password
  const CharSet& has = facts.ascii;
  std::vector<TextRange> out;
  if (has.Meets(kSeparators)) Assignments(line, out);
  if (has.Meets(kColon) && has.Meets(kSlash)) UrlSecrets(line, out);  // ://
  if (has.Meets(kColon) && has.Meets(kAt)) SchemelessUserInfo(line, out);
  if (has.Meets(kSlash) && has.Meets(kAt)) SlashUserInfo(line, out);
  if (has.Meets(kSeparators)) AuthorizationHeaders(line, out);
  if (has.Meets(kB) && has.Meets(kBlanks)) AuthSchemes(line, out);
  if (has.Meets(kNotes)) NoteForms(line, out);
  if (facts.longest_run >= shapes::kShortestCredential) shapes::Base64Credentials(line, out);
  if (facts.longest_run >= kShortestToken) shapes::TokenShapes(line, out);
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// text with every byte but those kept as %XX, as URLs write it.
template <typename Keep>
std::string PercentEncoded(std::string_view text, Keep keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    if (keep(c)) {
      out += c;
    } else {
      out += '%';
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    }
  }
  return out;
}

bool IsUnreserved(char c) { return chars::Is(c, chars::kAlnum | chars::kUnreservedPunct); }

// A name's character as the tables spell it: upper case, '-' read as '_'.
char NameChar(char c) {
  if (c == '-') return '_';
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The characters from A to _ (as NameChar reads them) that start one of
// kSecretNameParts, as bits from A.
constexpr std::uint32_t kPartStarts = [] {
  std::uint32_t bits = 0;
  for (std::string_view part : kSecretNameParts) bits |= std::uint32_t{1} << (part[0] - 'A');
  return bits;
}();

// Whether name, from at, reads as word (upper case, '_'): no copy of the
// name, for this runs for every name in every text the log masks.
bool NameHasAt(std::string_view name, std::size_t at, std::string_view word) {
  if (at + word.size() > name.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (NameChar(name[at + i]) != word[i]) return false;
  }
  return true;
}

}  // namespace

bool IsSecretName(std::string_view name) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    const char c = NameChar(name[at]);
    if (c < 'A' || c > '_' || ((kPartStarts >> (c - 'A')) & 1) == 0) continue;
    for (std::string_view part : kSecretNameParts) {
      if (part[0] == c && NameHasAt(name, at, part)) return true;
    }
  }
  if (name.empty()) return false;
  const char last = NameChar(name.back());
  for (std::string_view end : kSecretNameEnds) {
    if (end.back() == last && end.size() <= name.size() && NameHasAt(name, name.size() - end.size(), end)) {
      return true;
    }
  }
  for (std::string_view whole : kSecretNames) {
    if (whole.size() == name.size() && NameHasAt(name, 0, whole)) return true;
  }
  return false;
}

bool IsProxyName(std::string_view name) { return sys::EndsWithFold(name, "_PROXY"); }

std::vector<TextRange> SecretsInText(std::string_view text) {
  std::vector<TextRange> out;
  shapes::PemBlocks(text, out);
  shapes::JsonValues(text, out);
  std::size_t pos = 0;
  while (pos <= text.size()) {
    LineFacts facts;
    const std::size_t end = LineAt(text, pos, facts);
    for (auto [a, b] : InLine(text.substr(pos, end - pos), facts)) out.emplace_back(pos + a, pos + b);
    pos = end < text.size() ? end + chars::BreakAt(text, end) : end + 1;
  }
  return out;
}

std::string MaskSecretsInText(std::string_view text) { return logging::MaskRanges(text, SecretsInText(text)); }

logging::TextMask SecretMask() {
  logging::TextMask mask;
  mask.SetRules(&SecretsInText);
  return mask;
}

bool ProxyPasswordRange(std::string_view text, TextRange& range) {
  if (text.find("://") != npos) return false;
  std::size_t colon = text.find(':');
  std::size_t at = text.rfind('@');
  if (colon == 0 || colon == npos || at == npos || at <= colon + 1 ||
      text.substr(0, colon).find_first_of("/?# \t") != npos) {
    return false;
  }
  range = {colon + 1, at};
  return true;
}

std::vector<std::string> SecretForms(std::string_view text) {
  std::vector<std::string> out{std::string(text)};
  auto add = [&](std::string s) {
    if (s != text && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
  };
  add(yaml::Abbreviate(text));
  // URL-encoded as a query value is, and as Go writes a URL's user info
  // (url.String: $&+,;= and the unreserved characters as they are).
  add(PercentEncoded(text, IsUnreserved));
  add(PercentEncoded(text, [](char c) { return IsUnreserved(c) || std::string_view("$&+,;=").find(c) != npos; }));
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else if (c == '+') {
      decoded += ' ';
    } else {
      decoded += c;
    }
  }
  add(std::move(decoded));
  std::string plain;
  if (shapes::DecodeCredential(text, plain)) {
    add(plain.substr(plain.find(':') + 1));
    add(std::move(plain));
  }
  return out;
}

}  // namespace nomadkit
