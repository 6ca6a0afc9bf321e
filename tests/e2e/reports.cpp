/*
 * Turns report text into blocks and looks values up in them. A "[name]" line opens a block and a
 * later "key=value" line joins the newest one, so repeated keys keep their order for the lookups,
 * which scan from the front.
 */
#include "tests/e2e/reports.h"

#include <sstream>

namespace e2e {

std::optional<std::string> Block::Get(const std::string& key) const {
  for (const auto& [k, v] : items) {
    if (k == key) return v;
  }
  return std::nullopt;
}

std::vector<std::string> Block::All(const std::string& key) const {
  std::vector<std::string> out;
  for (const auto& [k, v] : items) {
    if (k == key) out.push_back(v);
  }
  return out;
}

Vars Block::Env(const std::string& name_prefix) const {
  Vars out;
  const std::string prefix = "env:" + name_prefix;
  for (const auto& [k, v] : items) {
    // Only "env:" is cut off, not name_prefix: "env:PATH" is stored as "PATH".
    if (k.rfind(prefix, 0) == 0) out[k.substr(4)] = v;
  }
  return out;
}

std::vector<Block> ParseReport(const std::string& content) {
  std::vector<Block> blocks;
  std::istringstream in(content);
  std::string line;
  while (std::getline(in, line)) {
    // Batch files write CRLF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      blocks.push_back({line.substr(1, line.size() - 2), {}});
    } else if (!blocks.empty() && line.find('=') != std::string::npos) {
      size_t eq = line.find('=');
      // Only the first '=' splits: "arg=a=b" gives "arg" and "a=b".
      blocks.back().items.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
  }
  return blocks;
}

}  // namespace e2e
