#include "doctor/config_hints.h"

#include <algorithm>
#include <string_view>

namespace doctor {
namespace {

using nomadkit::ConfigReading;
using nomadkit::yaml::Node;

std::string_view Meaning(char c) {
  switch (c) {
    case '!': return "a tag";
    case '&': return "an anchor";
    case '*': return "an alias";
    case '#': return "a comment";
    case '%': return "a directive";
    default: return "a reserved character";  // @ and `
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int LineOf(std::string_view text, std::size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::size_t LineStart(std::string_view text, std::size_t at) {
  std::size_t nl = text.rfind('\n', at == 0 ? 0 : at - 1);
  return at == 0 || nl == std::string_view::npos ? 0 : nl + 1;
}

LineHint BeginsWith(int line, std::string_view key, char c) {
  return {line,
          "line " + std::to_string(line) + ": the value of " + std::string(key) + " begins with " +
              std::string(1, c) + ", which YAML reads as " + std::string(Meaning(c)),
          "Put the value in single quotes: " + std::string(key) + ": '...'"};
}

// What follows a key's colon on the key's line, blanks skipped.
std::string_view AfterColon(const ConfigReading& r, const Node& key) {
  std::string_view text = r.text;
  std::size_t p = r.ByteAt(key.end);
  std::size_t end = std::min(text.find('\n', p), text.size());
  std::size_t colon = text.find(':', p);
  if (colon >= end) return {};
  std::string_view rest = text.substr(colon + 1, end - colon - 1);
  while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == '\r')) rest.remove_prefix(1);
  return rest;
}

// The hint for the character where the reading stopped.
void ErrorHint(const ConfigReading& r, std::vector<LineHint>& out) {
  std::string_view text = r.text;
  const std::size_t at = r.ByteAt(r.parsed.err_at);
  if (at >= text.size()) return;
  const char c = text[at];
  const std::size_t start = LineStart(text, at);
  const int line = LineOf(text, at);
  std::string_view before = text.substr(start, at - start);
  if (c == '\t' && before.find_first_not_of(" \t") == std::string_view::npos) {
    out.push_back({line, "line " + std::to_string(line) + ": a tab in the indentation",
                   "Indent with spaces only: YAML does not allow tabs there."});
    return;
  }
  if (std::string_view("@`%*").find(c) == std::string_view::npos) return;
  // The key in front: "  - KEY: " or "KEY: ".
  std::size_t colon = before.rfind(':');
  if (colon == std::string_view::npos || before.substr(colon + 1).find_first_not_of(" \t") != std::string_view::npos) {
    return;
  }
  std::string_view key = before.substr(0, colon);
  while (!key.empty() && (IsBlank(key.front()) || key.front() == '-')) key.remove_prefix(1);
  if (!key.empty()) out.push_back(BeginsWith(line, key, c));
}

}  // namespace

std::vector<LineHint> ConfigHints(const ConfigReading& r) {
  std::vector<LineHint> hints;
  if (r.Err()) ErrorHint(r, hints);
  const auto& aliased = r.parsed.doc->aliased;
  for (const auto& n : r.parsed.doc->nodes) {
    for (const auto& [k, v] : n->written) {
      if (k->kind != Node::Kind::kScalar || v->kind != Node::Kind::kScalar) continue;
      const bool local_tag = v->tag.size() > 1 && v->tag[0] == '!' && v->tag[1] != '!';
      const bool lone_anchor =
          !v->anchor.empty() && std::find(aliased.begin(), aliased.end(), v->anchor) == aliased.end();
      if (local_tag) {
        hints.push_back(BeginsWith(k->line, k->text, '!'));
      } else if (lone_anchor) {
        hints.push_back(BeginsWith(k->line, k->text, '&'));
      } else if (v->is_null() && v->start == v->end && AfterColon(r, *k).starts_with("#")) {
        hints.push_back(BeginsWith(k->line, k->text, '#'));
      }
    }
  }
  std::stable_sort(hints.begin(), hints.end(), [](const LineHint& a, const LineHint& b) { return a.line < b.line; });
  return hints;
}

std::vector<EmptyEnv> EmptyEnvValues(const ConfigReading& r) {
  std::vector<EmptyEnv> out;
  const Node* root = r.Root();
  if (r.Err() || root == nullptr || root->kind != Node::Kind::kMapping) return out;
  auto find = [](const Node& map, std::string_view key) -> const Node* {
    if (map.kind != Node::Kind::kMapping) return nullptr;
    for (const auto& [k, v] : map.entries) {
      if (k->kind == Node::Kind::kScalar && k->text == key) return v;
    }
    return nullptr;
  };
  const Node* common = find(*root, nomadkit::kCommonKey);
  const Node* env = common == nullptr ? nullptr : find(*common, nomadkit::kEnvKey);
  if (env == nullptr) return out;
  for (const auto& [k, v] : env->written) {
    // Empty as the launcher reads it: a null, or an empty plain text.
    if (v->kind != Node::Kind::kScalar || v->style != nomadkit::yaml::Style::kPlain ||
        !(v->is_null() || v->text.empty())) {
      continue;
    }
    // Something after the key's colon on its line: a tag, a comment or an
    // explicit null, where the writer meant a value.
    if (!AfterColon(r, *k).empty()) out.push_back({k->line, k->text});
  }
  return out;
}

}  // namespace doctor
