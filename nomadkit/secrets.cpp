// Which names hold secrets, the "Configuration:" entry with its secrets
// masked, and URL passwords.
#include "nomadkit/secrets.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "nomadkit/sys/ascii_case.h"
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

bool EndsAuthority(char c) { return std::strchr("/?#\"'`<>\\ \t\r\n", c) != nullptr || c == '\0'; }

}  // namespace

bool IsSecretName(std::string_view name) {
  for (std::string_view part : {"PASSWORD", "PASSWD", "SECRET", "TOKEN", "CREDENTIAL"}) {
    if (ContainsFold(name, part)) return true;
  }
  return sys::EndsWithFold(name, "_KEY");
}

Result<std::string> RenderConfigForLog(const Config& cfg) {
  auto [tree, err] = ConfigTree(cfg);
  if (err) return {{}, err};

  std::unordered_set<std::string> secrets;
  bool any = false;
  for (const auto& [name, value] : cfg.Common.Env) {
    if (!IsSecretName(name)) continue;
    any = true;
    if (!value.empty()) secrets.insert(value);
  }
  if (any) {
    // The secrets' own entries, by name.
    const Value* common = tree.Find("common");
    const Value* env = common != nullptr ? common->Find("env") : nullptr;
    if (env != nullptr && env->kind() == Value::Kind::kMap) {
      Value::Map entries;
      entries.reserve(env->as_map().size());
      for (const auto& [k, v] : env->as_map()) {
        bool secret = k.kind() == Value::Kind::kText && IsSecretName(k.as_text());
        entries.emplace_back(k, secret ? Value::Text(std::string(kMasked)) : v);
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

std::string MaskUrlPasswords(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  for (;;) {
    std::size_t sep = text.find("://", i);
    if (sep == std::string_view::npos) break;
    std::size_t scheme = sep;
    while (scheme > i && IsSchemeChar(text[scheme - 1])) --scheme;
    while (scheme < sep && !IsAlpha(text[scheme])) ++scheme;  // a scheme begins with a letter
    std::size_t host = sep + 3;
    std::size_t end = host;
    while (end < text.size() && !EndsAuthority(text[end])) ++end;
    std::string_view authority = text.substr(host, end - host);
    // The user info ends at the authority's last '@'; its password starts
    // after the first ':' in it.
    std::size_t at = authority.rfind('@');
    std::size_t colon = authority.find(':');
    if (scheme < sep && at != std::string_view::npos && colon != std::string_view::npos &&
        colon + 1 < at) {
      out += text.substr(i, host + colon + 1 - i);
      out += kMasked;
      i = host + at;
    } else {
      out += text.substr(i, host - i);
      i = host;
    }
  }
  out += text.substr(i);
  return out;
}

}  // namespace nomadkit
