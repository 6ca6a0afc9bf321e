// Which names hold secrets, and the secret parts of any text: values of
// secret names inside a line, URL passwords and tokens, Bearer and Basic
// credentials, base64 of user:password; and the forms a secret comes back in.
#include <algorithm>
#include <cstdint>

#include "nomadkit/secrets/secrets.h"
#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/sys/base64.h"
#include "nomadkit/yaml/resolve.h"

namespace nomadkit {
namespace {

bool ContainsFold(std::string_view s, std::string_view part) {
  for (std::size_t i = 0; i + part.size() <= s.size(); ++i) {
    if (sys::EqualFold(s.substr(i, part.size()), part)) return true;
  }
  return false;
}

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsNameChar(char c) { return IsAlnum(c) || c == '_' || c == '.' || c == '-' || c == '$'; }
bool IsTokenChar(char c) {
  return IsAlnum(c) || c == '+' || c == '/' || c == '=' || c == '.' || c == '_' || c == '~' || c == '-';
}
bool IsBase64Char(char c) { return IsAlnum(c) || c == '+' || c == '/'; }

// Where an unquoted value that starts at i ends.
std::size_t ValueEnd(std::string_view line, std::size_t i) {
  while (i < line.size() && std::string_view(" \t;&,\"'[]{}").find(line[i]) == std::string_view::npos) ++i;
  return i;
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
      while (e < line.size() && !IsBlank(line[e]) && line[e] != '"' && line[e] != '\'') ++e;
      if (ProxyPasswordRange(line.substr(v, e - v), proxy)) out.emplace_back(v + proxy.first, v + proxy.second);
      continue;
    }
    if (!IsSecretName(name)) continue;
    while (v < line.size() && IsBlank(line[v])) ++v;
    std::size_t from = v, to = v;
    // A quoted value up to its closing quote, \" included (a value inside a
    // double-quoted YAML text); without one it reads as unquoted.
    std::string_view q = line.substr(v, 1);
    if (line.substr(v, 2) == "\\\"") q = line.substr(v, 2);
    std::size_t close = q.empty() || (q != "\"" && q != "'" && q != "\\\"")
                            ? std::string_view::npos
                            : line.find(q, v + q.size());
    if (close != std::string_view::npos) {
      from = v + q.size();
      to = close;
    } else {
      if (!q.empty() && (q[0] == '"' || q[0] == '\'' || q[0] == '\\')) from = v + q.size();
      to = ValueEnd(line, from);
    }
    // A block's header ("KEY: |-") is no value.
    const bool header = from < to && (line[from] == '|' || line[from] == '>') &&
                        line.substr(from + 1, to - from - 1).find_first_not_of("+-0123456789") == std::string_view::npos;
    if (from < to && !header) out.emplace_back(from, to);
    i = std::max(i, to == 0 ? 0 : to - 1);
  }
}

bool IsSchemeChar(char c) { return IsAlnum(c) || c == '+' || c == '-' || c == '.'; }

// User info of URLs: the password, or a user that is a token.
void UrlSecrets(std::string_view line, std::vector<TextRange>& out) {
  std::size_t from = 0;
  for (std::size_t sep = line.find("://"); sep != std::string_view::npos; sep = line.find("://", from)) {
    from = sep + 3;
    std::size_t scheme = sep;
    while (scheme > 0 && IsSchemeChar(line[scheme - 1])) --scheme;
    while (scheme < sep && !(IsAlnum(line[scheme]) && !(line[scheme] >= '0' && line[scheme] <= '9'))) ++scheme;
    if (scheme == sep) continue;
    std::size_t end = line.find("://", from);
    std::string_view rest = line.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    // The user name ends at the first colon; an @ may come before it (an
    // e-mail address), nothing a user name cannot hold.
    std::size_t colon = std::string_view::npos, first_at = std::string_view::npos;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      const char c = rest[i];
      if (c == '@' && first_at == std::string_view::npos) first_at = i;
      if (c == ':') {
        colon = i;
        break;
      }
      if (c == '/' || c == '?' || c == '#' || IsBlank(c) || c == '"' || c == '\'') break;
    }
    std::size_t at = rest.rfind('@');
    if (colon != std::string_view::npos && at != std::string_view::npos && at > colon + 1) {
      out.emplace_back(from + colon + 1, from + at);
      from += at;
    } else if (first_at != std::string_view::npos && first_at >= 12 &&
               (colon == std::string_view::npos || colon > first_at)) {
      out.emplace_back(from, from + first_at);
      from += first_at;
    }
  }
}

// "Bearer x" and "Basic x" credentials.
void AuthSchemes(std::string_view line, std::vector<TextRange>& out) {
  for (std::string_view word : {"bearer", "basic"}) {
    for (std::size_t i = 0; i + word.size() < line.size(); ++i) {
      if (!sys::EqualFold(line.substr(i, word.size()), word)) continue;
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

// The text that base64 (with its padding) encodes; false for anything that
// does not decode to printable ASCII.
bool DecodePrintableBase64(std::string_view s, std::string& out) {
  if (s.size() % 4 != 0 || s.empty()) return false;
  for (char c : s) {
    if (!IsBase64Char(c) && c != '=') return false;
  }
  out.clear();
  if (!sys::DecodeBase64(s, out)) return false;
  for (char b : out) {
    if (b < 0x21 || b > 0x7E) return false;
  }
  return true;
}

// "user:password" with both parts.
bool IsUserAndPassword(std::string_view s) {
  std::size_t colon = s.find(':');
  return colon != std::string_view::npos && colon > 0 && colon + 1 < s.size();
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
    if (e - i >= 8 && DecodePrintableBase64(line.substr(i, e - i), decoded) && IsUserAndPassword(decoded)) {
      out.emplace_back(i, e);
    }
    i = e;
  }
}

std::vector<TextRange> InLine(std::string_view line) {
  std::vector<TextRange> out;
  Assignments(line, out);
  UrlSecrets(line, out);
  AuthSchemes(line, out);
  Base64Credentials(line, out);
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool IsSecretName(std::string_view name) {
  for (std::string_view part : {"PASS", "SECRET", "TOKEN", "CREDENTIAL", "PRIVATE", "APIKEY", "API_KEY", "AUTHKEY"}) {
    if (ContainsFold(name, part)) return true;
  }
  for (std::string_view end : {"_KEY", "_PWD", "_PW", "_PIN", "_PAT", "_AUTH", "_CREDS", "ACCOUNTKEY", "ACCESSKEY"}) {
    if (sys::EndsWithFold(name, end)) return true;
  }
  return sys::EqualFold(name, "SIG");
}

bool IsProxyName(std::string_view name) { return sys::EndsWithFold(name, "_PROXY"); }

std::vector<TextRange> SecretsInText(std::string_view text) {
  std::vector<TextRange> out;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    for (auto [a, b] : InLine(text.substr(pos, end - pos))) out.emplace_back(pos + a, pos + b);
    pos = end + 1;
  }
  return out;
}

std::string MaskSecretsInText(std::string_view text) { return logging::MaskRanges(text, SecretsInText(text)); }

bool ProxyPasswordRange(std::string_view text, TextRange& range) {
  if (text.find("://") != std::string_view::npos) return false;
  std::size_t colon = text.find(':');
  std::size_t at = text.rfind('@');
  if (colon == 0 || colon == std::string_view::npos || at == std::string_view::npos || at <= colon + 1 ||
      text.substr(0, colon).find_first_of("/?# \t") != std::string_view::npos) {
    return false;
  }
  range = {colon + 1, at};
  return true;
}

std::vector<std::string> SecretForms(std::string_view text) {
  std::vector<std::string> out{std::string(text)};
  if (std::string s = yaml::Abbreviate(text); s != text) out.push_back(std::move(s));
  std::string encoded, decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      encoded += '%';
      encoded += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      encoded += kHex[static_cast<unsigned char>(c) & 0xF];
    }
    if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
      encoded += text.substr(i - 1, 2);  // what the loop skips, as it stands
    } else if (c == '+') {
      decoded += ' ';
    } else {
      decoded += c;
    }
  }
  if (encoded != text) out.push_back(std::move(encoded));
  if (decoded != text) out.push_back(std::move(decoded));
  std::string plain;
  if (text.size() >= 8 && DecodePrintableBase64(text, plain) && IsUserAndPassword(plain)) {
    out.push_back(plain.substr(plain.find(':') + 1));
    out.push_back(std::move(plain));
  }
  return out;
}

}  // namespace nomadkit
