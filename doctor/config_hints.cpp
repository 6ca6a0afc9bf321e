#include "doctor/config_hints.h"

#include "nomadkit/yaml/document.h"

namespace doctor {
namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) return lines;
    text.remove_prefix(nl + 1);
  }
}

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

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

}  // namespace

std::vector<LineHint> TextHints(std::string_view text) {
  std::vector<LineHint> hints;
  const auto lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    std::string_view line = lines[i];
    std::string_view body = TrimLeft(line);
    if (body.empty() || body.front() == '#') continue;
    if (line.substr(0, line.size() - body.size()).find('\t') != std::string_view::npos) {
      hints.push_back({n, "line " + std::to_string(n) + ": a tab in the indentation",
                       "Indent with spaces only: YAML does not allow tabs there."});
      continue;
    }
    if (body.starts_with("- ")) body = TrimLeft(body.substr(2));
    // "key: value" with a plain key.
    if (body.front() == '"' || body.front() == '\'') continue;
    std::size_t colon = body.find(": ");
    if (colon == std::string_view::npos) continue;
    std::string_view key = body.substr(0, colon);
    std::string_view value = TrimLeft(body.substr(colon + 2));
    if (value.empty()) continue;
    const char c = value.front();
    if (std::string_view("!&*#@`%").find(c) == std::string_view::npos) continue;
    hints.push_back({n,
                     "line " + std::to_string(n) + ": the value of " + std::string(key) + " begins with " +
                         std::string(1, c) + ", which YAML reads as " + std::string(Meaning(c)),
                     "Put the value in single quotes: " + std::string(key) + ": '...'"});
  }
  return hints;
}

std::vector<EmptyEnv> EmptyEnvValues(std::string_view text) {
  std::vector<EmptyEnv> out;
  auto [doc, err] = nomadkit::yaml::Parse(text);
  if (err || doc->root == nullptr || doc->root->kind != nomadkit::yaml::Node::Kind::kMapping) return out;
  using Node = nomadkit::yaml::Node;
  auto find = [](const Node& map, std::string_view key) -> const Node* {
    if (map.kind != Node::Kind::kMapping) return nullptr;
    for (const auto& [k, v] : map.entries) {
      if (k->kind == Node::Kind::kScalar && k->text == key) return v;
    }
    return nullptr;
  };
  const Node* common = find(*doc->root, "common");
  const Node* env = common == nullptr ? nullptr : find(*common, "env");
  if (env == nullptr) return out;
  const auto lines = Lines(text);
  for (const auto& [k, v] : env->written) {
    // Empty as the launcher reads it: a null, or an empty plain text.
    if (v->kind != Node::Kind::kScalar || v->style != nomadkit::yaml::Style::kPlain ||
        !(v->is_null() || v->text.empty())) {
      continue;
    }
    // Something after the key's colon on its line: a tag, a comment or an
    // explicit null, where the writer meant a value.
    const std::size_t i = static_cast<std::size_t>(k->line) - 1;
    if (i >= lines.size()) continue;
    std::string_view line = lines[i];
    std::size_t at = line.find(k->text);
    std::size_t colon = line.find(':', at == std::string_view::npos ? 0 : at + k->text.size());
    if (colon == std::string_view::npos) continue;
    std::string_view rest = TrimLeft(line.substr(colon + 1));
    if (rest.empty()) continue;
    out.push_back({k->line, k->text});
  }
  return out;
}

}  // namespace doctor
