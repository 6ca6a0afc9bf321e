// The configuration's YAML forms: rendering the sample and the
// "Configuration:" entry, reading the user's file into Config, and decoding
// the app section into the launcher's record.
#include "nomadkit/config/config.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/yaml/document.h"
#include "nomadkit/yaml/keyorder.h"
#include "nomadkit/yaml/resolve.h"
#include "nomadkit/yaml/writer.h"

namespace nomadkit {
namespace {

using yaml::Node;
using yaml::Value;

// --- rendering ---------------------------------------------------------------

// A record's fields as a map in declaration order.
Result<Value> RecordValue(SettingsRecord& record, int depth) {
  // The app record enters at depth 1 and each nested record adds one, so kMaxDepth levels still
  // render and the next one fails. The bound also ends the recursion for a record that lists
  // itself among its fields.
  if (depth > yaml::kMaxDepth) {
    return {{}, Error("yaml: settings record nested deeper than " +
                      std::to_string(yaml::kMaxDepth) + " levels")};
  }
  Value::Map entries;
  for (const SettingsField& f : record.Fields()) {
    Value v;
    if (auto* s = std::get_if<std::string*>(&f.value)) {
      v = Value::Text(**s);
    } else if (auto* i = std::get_if<std::int64_t*>(&f.value)) {
      v = Value::Int(**i);
    } else if (auto* b = std::get_if<bool*>(&f.value)) {
      v = Value::Bool(**b);
    } else {
      // What is left must be a nested record: std::get throws for another pointer type, so a new
      // field type needs its own branch here and in DecodeRecord.
      auto [nested, err] = RecordValue(*std::get<SettingsRecord*>(f.value), depth + 1);
      if (err) return {{}, err};
      v = std::move(nested);
    }
    entries.emplace_back(Value::Text(f.key), std::move(v));
  }
  return {Value::MakeMap(std::move(entries)), {}};
}

// --- reading -----------------------------------------------------------------

// Reads the document into Config and Common field by field, recording the
// values whose kind does not fit their field and carrying on.
class Unmarshaler {
 public:
  void ReadConfig(const Node& n, Config& cfg) {
    if (Unreadable(n)) return;
    if (n.kind != Node::Kind::kMapping) return Mismatch(n, "nomadkit.Config");
    for (const auto& [k, v] : n.entries) {
      std::string_view key = KeyText(*k);
      if (Unreadable(*k)) return;
      if (key == kCommonKey) {
        ReadCommon(*v, cfg.Common);
      } else if (key == kAppKey) {
        if (Error err = yaml::TagError(*v)) {
          failed_ = err;
        } else if (v->is_null()) {
          cfg.App = std::monostate();
        } else {
          cfg.App = yaml::ToValue(*v);
        }
      }
      if (failed_) return;
    }
  }

  // A failure hides the mismatches collected before it; they are listed only when the reading got
  // to its end.
  Error Result() const {
    if (failed_) return failed_;
    if (errors_.empty()) return {};
    std::string msg = "yaml: unmarshal errors:";
    for (const auto& line : errors_) msg += "\n  " + line;
    return Error(msg);
  }

 private:
  void Mismatch(const Node& n, std::string_view target) {
    std::string line = "line " + std::to_string(n.line) + ": cannot unmarshal " + n.tag;
    if (n.kind == Node::Kind::kScalar) line += " `" + yaml::Abbreviate(n.text) + "`";
    line += " into ";
    line += target;
    errors_.push_back(std::move(line));
  }

  // A scalar that cannot take its tag ends the reading once it is read.
  bool Unreadable(const Node& n) {
    // Keeps the first failure only. Once it is set this returns true for whatever node comes next,
    // which is how the nested readers all unwind without passing an error back.
    if (!failed_ && !n.error.empty()) failed_ = yaml::TagError(n);
    return static_cast<bool>(failed_);
  }

  void ReadCommon(const Node& n, Common& c) {
    if (Unreadable(n)) return;
    if (n.is_null()) {
      c = Common();
      return;
    }
    if (n.kind != Node::Kind::kMapping) return Mismatch(n, "nomadkit.Common");
    for (const auto& [k, v] : n.entries) {
      std::string_view key = KeyText(*k);
      if (Unreadable(*k)) return;
      if (key == kArgsKey) {
        ReadArgs(*v, c.Args);
      } else if (key == kEnvKey) {
        ReadEnv(*v, c.Env);
      } else if (key == kAppPathKey) {
        ReadText(*v, c.AppPath);
      }
    }
  }

  // Any scalar gives its text as written; null the empty text.
  bool ReadText(const Node& n, std::string& out) {
    // On false, out is untouched, and the callers use that to drop the one item and keep its
    // neighbours.
    if (Unreadable(n)) return false;
    if (n.kind != Node::Kind::kScalar) {
      Mismatch(n, "string");
      return false;
    }
    // The source text is taken, not the resolved value: 0x10 stays "0x10" and yes stays "yes".
    out = n.is_null() ? std::string() : n.text;
    return true;
  }

  void ReadArgs(const Node& n, std::vector<std::string>& out) {
    if (Unreadable(n)) return;
    if (n.is_null()) {
      out.clear();
      return;
    }
    if (n.kind != Node::Kind::kSequence) return Mismatch(n, "[]string");
    // Collected apart and moved in at the end, so the list replaces the old one instead of adding
    // to it. A wrong item is left out: [{a: 1}, ok] gives {"ok"} and one error.
    std::vector<std::string> args;
    for (const Node* item : n.items) {
      std::string s;
      if (ReadText(*item, s)) args.push_back(std::move(s));
    }
    out = std::move(args);
  }

  void ReadEnv(const Node& n, std::map<std::string, std::string>& out) {
    if (Unreadable(n)) return;
    if (n.is_null()) {
      out.clear();
      return;
    }
    if (n.kind != Node::Kind::kMapping) return Mismatch(n, "map[string]string");
    std::map<std::string, std::string> env;
    for (const auto& [k, v] : n.entries) {
      std::string name, value;
      // A name that cannot be read skips its value as well, so such a pair reports one error, not
      // two. With equal names the later value wins.
      if (ReadText(*k, name) && ReadText(*v, value)) env.insert_or_assign(name, value);
    }
    out = std::move(env);
  }

  std::vector<std::string> errors_;
  Error failed_;
};

// --- decoding ----------------------------------------------------------------

std::string_view KindName(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kNull: return "nil";
    case Value::Kind::kBool: return "bool";
    case Value::Kind::kInt: return "int";
    case Value::Kind::kUint: return "uint64";
    case Value::Kind::kFloat: return "float64";
    case Value::Kind::kText: return "string";
    case Value::Kind::kList: return "slice";
    case Value::Kind::kMap: return "map";
  }
  return "";
}

// The value for a field's key: the exact key, else the first text key equal
// to it regardless of letter case.
const Value* Lookup(const Value::Map& m, std::string_view key) {
  auto hit = sys::MatchKey(m, key, [](const auto& entry) -> std::optional<std::string_view> {
    if (entry.first.kind() != Value::Kind::kText) return std::nullopt;
    return entry.first.as_text();
  });
  return hit.best() == nullptr ? nullptr : &hit.best()->second;
}

std::string Unconvertible(const std::string& path, std::string_view want, const Value& v) {
  return "'" + path + "' expected type '" + std::string(want) + "', got unconvertible type '" +
         std::string(KindName(v)) + "'";
}

// Writes straight through the record's field pointers. A field that is missing, null or of the
// wrong kind keeps its present value, which is how defaults survive; keys of m that no field asks
// for are ignored. Recursion follows the record's nesting, not the file's.
void DecodeRecord(const Value::Map& m, SettingsRecord& record, const std::string& prefix,
                  std::vector<std::string>& errors) {
  for (const SettingsField& f : record.Fields()) {
    std::string path = prefix.empty() ? f.key : prefix + "." + f.key;
    const Value* v = Lookup(m, f.key);
    if (v == nullptr || v->is_null()) continue;
    if (auto* s = std::get_if<std::string*>(&f.value)) {
      // Nothing is converted to text: name: 123 is an error, where ReadText would have taken
      // "123".
      if (v->kind() == Value::Kind::kText) {
        **s = v->as_text();
      } else {
        errors.push_back(Unconvertible(path, "string", *v));
      }
    } else if (auto* i = std::get_if<std::int64_t*>(&f.value)) {
      // Casting a float outside the 64-bit range is undefined, hence the check first. The upper
      // bound is exclusive because 2^63 itself is the first value too large, while -2^63 still
      // fits. 2.9 becomes 2 and -2.9 becomes -2.
      if (v->kind() == Value::Kind::kInt) {
        **i = v->as_int();
      } else if (v->kind() == Value::Kind::kUint) {
        **i = static_cast<std::int64_t>(v->as_uint());  // bit for bit
      } else if (v->kind() == Value::Kind::kFloat && std::isfinite(v->as_float()) &&
                 v->as_float() >= -9223372036854775808.0 && v->as_float() < 9223372036854775808.0) {
        **i = static_cast<std::int64_t>(v->as_float());  // toward zero
      } else {
        // Also a float beyond the 64-bit range, an infinity or not-a-number,
        // which no integer can hold.
        errors.push_back(Unconvertible(path, "int", *v));
      }
    } else if (auto* b = std::get_if<bool*>(&f.value)) {
      if (v->kind() == Value::Kind::kBool) {
        **b = v->as_bool();
      } else {
        errors.push_back(Unconvertible(path, "bool", *v));
      }
    } else {
      SettingsRecord* nested = std::get<SettingsRecord*>(f.value);
      if (v->kind() == Value::Kind::kMap) {
        DecodeRecord(v->as_map(), *nested, path, errors);
      } else {
        // One error stands for the whole nested record; its fields are not visited and keep their
        // values.
        errors.push_back("'" + path + "' expected a map, got '" + std::string(KindName(*v)) + "'");
      }
    }
  }
}

}  // namespace

Result<Value> ConfigTree(const Config& cfg) {
  Value::List args;
  for (const auto& a : cfg.Common.Args) args.push_back(Value::Text(a));
  Value::Map env;
  for (const auto& [k, v] : cfg.Common.Env) env.emplace_back(Value::Text(k), Value::Text(v));
  auto [sorted_env, serr] = yaml::SortKeys(Value::MakeMap(std::move(env)));
  if (serr) return {{}, serr};
  Value::Map root;
  root.emplace_back(Value::Text(kCommonKey),
                    Value::MakeMap({{Value::Text(kArgsKey), Value::MakeList(std::move(args))},
                                    {Value::Text(kEnvKey), sorted_env},
                                    {Value::Text(kAppPathKey), Value::Text(cfg.Common.AppPath)}}));
  if (auto* record = std::get_if<SettingsRecord*>(&cfg.App); record != nullptr && *record != nullptr) {
    auto [v, err] = RecordValue(**record, 1);
    if (err) return {{}, err};
    root.emplace_back(Value::Text(kAppKey), std::move(v));
  } else if (auto* generic = std::get_if<Value>(&cfg.App)) {
    auto [v, err] = yaml::SortKeys(*generic);
    if (err) return {{}, err};
    root.emplace_back(Value::Text(kAppKey), std::move(v));
  }
  return {Value::MakeMap(std::move(root)), {}};
}

Result<std::string> RenderConfig(const Config& cfg) {
  auto [tree, err] = ConfigTree(cfg);
  if (err) return {{}, err};
  return yaml::Write(tree);
}

// Changes cfg in place and does not roll back: after an error, the values read so far stay in it.
Error ApplyConfig(const ConfigReading& reading, Config& cfg) {
  if (Error err = reading.Err()) return err;
  const Node* root = reading.Root();
  // No document, or a document that is only null: nothing to apply.
  if (root == nullptr || (root->is_null() && root->error.empty())) return {};
  Unmarshaler u;
  u.ReadConfig(*root, cfg);
  return u.Result();
}

Error ReadConfig(std::string_view bytes, Config& cfg) { return ApplyConfig(ReadConfigBytes(bytes), cfg); }

// Needs cfg.App as ReadConfig leaves it. A record pointer or nothing there means the file gave no
// app values, and record keeps its defaults. Fields that fit are written even when others fail.
Error DecodeAppSection(const Config& cfg, SettingsRecord& record) {
  const Value* v = std::get_if<Value>(&cfg.App);
  if (v == nullptr || v->is_null()) return {};
  if (v->kind() != Value::Kind::kMap) {
    return Error("'' expected a map, got '" + std::string(KindName(*v)) + "'");
  }
  std::vector<std::string> errors;
  DecodeRecord(v->as_map(), record, "", errors);
  if (errors.empty()) return {};
  // Sorting makes the message depend on its texts alone, not on the order in which the record
  // declares its fields.
  std::sort(errors.begin(), errors.end());
  std::string msg = std::to_string(errors.size()) + " error(s) decoding:\n";
  for (const auto& e : errors) msg += "\n* " + e;
  return Error(msg);
}

}  // namespace nomadkit
