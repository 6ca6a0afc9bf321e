// The "Configuration:" entry with its secrets masked.
#include "nomadkit/secrets/secrets.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "nomadkit/config/reading.h"
#include "nomadkit/yaml/value.h"
#include "nomadkit/yaml/writer.h"

namespace nomadkit {
namespace {

using yaml::Value;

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

}  // namespace

Result<std::string> RenderConfigForLog(const Config& cfg) {
  auto [tree, err] = ConfigTree(cfg);
  if (err) return {{}, err};

  std::unordered_set<std::string> secrets;
  Value::Map env;
  for (const auto& [name, value] : cfg.Common.Env) {
    TextRange proxy;
    if (IsSecretName(name)) {
      if (!value.empty()) secrets.insert(value);
      env.emplace_back(Value::Text(name), Value::Text(std::string(kMasked)));
    } else if (IsProxyName(name) && ProxyPasswordRange(value, proxy)) {
      env.emplace_back(Value::Text(name), Value::Text(logging::MaskRanges(value, {proxy})));
    }
  }
  if (!env.empty()) {
    // The secrets' own entries, by name, and proxy passwords.
    Value common = *tree.Find(kCommonKey);
    Value masked_env = *common.Find(kEnvKey);
    for (auto& [k, v] : env) masked_env.Set(std::move(k), std::move(v));
    common.Set(Value::Text(kEnvKey), std::move(masked_env));
    tree.Set(Value::Text(kCommonKey), std::move(common));
  }
  if (!secrets.empty()) tree = SameTextMasker(secrets).Mask(tree);

  auto [text, werr] = yaml::Write(tree);
  if (werr) return {{}, werr};
  return {MaskSecretsInText(text), {}};
}

}  // namespace nomadkit
