// Which names hold secrets, URL and proxy passwords, and the "Configuration:"
// entry with its secrets masked.
#include "nomadkit/secrets.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/url_passwords.h"
#include "nomadkit/yaml/value.h"
#include "nomadkit/yaml/writer.h"

namespace nomadkit {
namespace {

using yaml::Value;

bool ContainsFold(std::string_view s, std::string_view part) {
  for (std::size_t i = 0; i + part.size() <= s.size(); ++i) {
    if (sys::EqualFold(s.substr(i, part.size()), part)) return true;
  }
  return false;
}

// Whole values that show a secret's text, in a tree whose lists and maps may
// be shared: each shared one is masked once (the parser bounds how many there
// are and how deep they nest).
class SameTextMasker {
 public:
  explicit SameTextMasker(const std::unordered_set<std::string>& secrets) : secrets_(secrets) {}

  Value Mask(const Value& v) {
    if (v.is_scalar()) return Shows(v) ? Value::Text(std::string(kMasked)) : v;
    if (auto it = done_.find(v.identity()); it != done_.end()) return it->second;
    Value out;
    if (v.kind() == Value::Kind::kList) {
      Value::List items;
      items.reserve(v.as_list().size());
      for (const Value& item : v.as_list()) items.push_back(Mask(item));
      out = Value::MakeList(std::move(items));
    } else {
      Value::Map entries;
      entries.reserve(v.as_map().size());
      for (const auto& [k, val] : v.as_map()) entries.emplace_back(k, Mask(val));
      out = Value::MakeMap(std::move(entries));
    }
    done_.emplace(v.identity(), out);
    return out;
  }

 private:
  // A text by its text, any other scalar but null by how it is written.
  bool Shows(const Value& v) const {
    if (v.kind() == Value::Kind::kText) return secrets_.count(v.as_text()) != 0;
    if (v.is_null()) return false;
    return secrets_.count(yaml::FormatScalar(v)) != 0;
  }

  const std::unordered_set<std::string>& secrets_;
  std::unordered_map<const void*, Value> done_;
};

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// Where the user name of user info ends: the first colon, unless something
// that no user name holds comes first.
std::size_t UserInfoColon(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == ':') return i;
    if (c == '/' || c == '?' || c == '#' || c == '@' || c == ' ' || c == '\t' || IsLineBreak(c)) break;
  }
  return std::string_view::npos;
}

}  // namespace

bool IsSecretName(std::string_view name) {
  for (std::string_view part : {"PASS", "SECRET", "TOKEN", "CREDENTIAL", "PRIVATE", "APIKEY", "API_KEY"}) {
    if (ContainsFold(name, part)) return true;
  }
  return sys::EndsWithFold(name, "_KEY") || sys::EndsWithFold(name, "_PWD") ||
         sys::EndsWithFold(name, "_AUTH");
}

bool IsProxyName(std::string_view name) { return sys::EndsWithFold(name, "_PROXY"); }

std::vector<std::pair<std::size_t, std::size_t>> UrlPasswordRanges(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t from = 0;
  for (std::size_t sep = text.find("://"); sep != std::string_view::npos; sep = text.find("://", from)) {
    from = sep + 3;
    std::size_t scheme = sep;
    while (scheme > 0 && IsSchemeChar(text[scheme - 1])) --scheme;
    while (scheme < sep && !IsAlpha(text[scheme])) ++scheme;  // a scheme begins with a letter
    if (scheme == sep) continue;
    // The rest of the line, up to the next URL.
    std::size_t end = from;
    while (end < text.size() && !IsLineBreak(text[end])) ++end;
    std::size_t next = text.substr(0, end).find("://", from);
    if (next != std::string_view::npos) end = next;
    std::string_view rest = text.substr(from, end - from);
    std::size_t colon = UserInfoColon(rest);
    std::size_t at = rest.rfind('@');
    if (colon == std::string_view::npos || at == std::string_view::npos || at <= colon + 1) continue;
    out.emplace_back(from + colon + 1, from + at);
    from += at;
  }
  return out;
}

bool ProxyPasswordRange(std::string_view text, std::size_t& from, std::size_t& to) {
  if (text.find("://") != std::string_view::npos) return false;
  std::size_t colon = UserInfoColon(text);
  std::size_t at = text.rfind('@');
  if (colon == 0 || colon == std::string_view::npos || at == std::string_view::npos ||
      at <= colon + 1) {
    return false;
  }
  from = colon + 1;
  to = at;
  return true;
}

std::string MaskUrlPasswords(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  for (const auto& [from, to] : UrlPasswordRanges(text)) {
    out.append(text.substr(i, from - i));
    out += kMasked;
    i = to;
  }
  out.append(text.substr(i));
  return out;
}

Result<std::string> RenderConfigForLog(const Config& cfg) {
  auto [tree, err] = ConfigTree(cfg);
  if (err) return {{}, err};

  std::unordered_set<std::string> secrets;
  bool any = false;
  for (const auto& [name, value] : cfg.Common.Env) {
    bool proxy = false;
    std::size_t from = 0, to = 0;
    if (IsProxyName(name) && ProxyPasswordRange(value, from, to)) proxy = true;
    if (!IsSecretName(name) && !proxy) continue;
    any = true;
    if (IsSecretName(name) && !value.empty()) secrets.insert(value);
  }
  if (any) {
    // The secrets' own entries, by name, and proxy passwords.
    const Value* common = tree.Find("common");
    const Value* env = common != nullptr ? common->Find("env") : nullptr;
    if (env != nullptr && env->kind() == Value::Kind::kMap) {
      Value::Map entries;
      entries.reserve(env->as_map().size());
      for (const auto& [k, v] : env->as_map()) {
        const bool named = k.kind() == Value::Kind::kText;
        std::size_t from = 0, to = 0;
        if (named && IsSecretName(k.as_text())) {
          entries.emplace_back(k, Value::Text(std::string(kMasked)));
        } else if (named && IsProxyName(k.as_text()) && v.kind() == Value::Kind::kText &&
                   ProxyPasswordRange(v.as_text(), from, to)) {
          std::string text = v.as_text();
          text.replace(from, to - from, kMasked);
          entries.emplace_back(k, Value::Text(std::move(text)));
        } else {
          entries.emplace_back(k, v);
        }
      }
      Value masked_common = *common;
      masked_common.Set(Value::Text("env"), Value::MakeMap(std::move(entries)));
      tree.Set(Value::Text("common"), std::move(masked_common));
    }
  }
  if (!secrets.empty()) tree = SameTextMasker(secrets).Mask(tree);

  auto [text, werr] = yaml::Write(tree);
  if (werr) return {{}, werr};
  return {MaskUrlPasswords(text), {}};
}

}  // namespace nomadkit
