#include "nomadkit/config/keys.h"

#include <algorithm>
#include <variant>

#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/yaml/document.h"

namespace nomadkit {
namespace {

using yaml::Node;

// A level of known keys: each key, and the record below it where the key
// holds one. exact: whether keys match only as written.
struct KnownKey {
  std::string key;
  SettingsRecord* nested = nullptr;  // a record's nested record
  int frame_child = -1;              // the frame's levels: index into the level table
};

struct Level {
  bool exact = true;
  std::vector<KnownKey> keys;
};

class Finder {
 public:
  explicit Finder(std::vector<KeyIssue>* out) : out_(out) {}

  void Walk(const Node& map, const Level& level, const std::string& section,
            const std::vector<Level>& frame) {
    if (map.kind != Node::Kind::kMapping) return;
    std::vector<std::string> names;
    for (const KnownKey& k : level.keys) names.push_back(k.key);
    for (const auto& [k, v] : map.written) {
      std::string_view key = KeyText(*k);
      if (key.empty() || key == "<<") continue;
      const auto match = sys::MatchKey(level.keys, key, [](const KnownKey& known) {
        return std::optional<std::string_view>(known.key);
      });
      const KnownKey* folded = match.folded;
      const KnownKey* hit = level.exact ? match.exact : match.best();
      if (hit == nullptr) {
        KeyIssue issue;
        issue.line = k->line;
        issue.section = section;
        issue.key = std::string(key);
        if (folded != nullptr) {
          issue.kind = KeyIssue::Kind::kWrongCase;
          issue.suggestion = folded->key;
        } else {
          issue.suggestion = Nearest(key, names);
        }
        out_->push_back(std::move(issue));
        continue;
      }
      const std::string below = section.empty() ? hit->key : section + "." + hit->key;
      if (hit->frame_child >= 0) {
        Walk(*v, frame[static_cast<std::size_t>(hit->frame_child)], below, frame);
      } else if (hit->nested != nullptr) {
        WalkRecord(*v, *hit->nested, below, frame);
      }
    }
  }

  void WalkRecord(const Node& map, SettingsRecord& record, const std::string& section,
                  const std::vector<Level>& frame) {
    if (++depth_ > yaml::kMaxDepth) return;
    Level level;
    level.exact = false;
    for (const SettingsField& f : record.Fields()) {
      KnownKey k;
      k.key = f.key;
      if (auto* nested = std::get_if<SettingsRecord*>(&f.value)) k.nested = *nested;
      level.keys.push_back(std::move(k));
    }
    Walk(map, level, section, frame);
    --depth_;
  }

 private:
  std::vector<KeyIssue>* out_;
  int depth_ = 0;
};

}  // namespace

std::vector<KeyIssue> FindKeyIssues(const ConfigReading& reading, SettingsRecord* appcfg) {
  std::vector<KeyIssue> issues;
  if (reading.Err() || reading.Root() == nullptr) return issues;

  // The frame's own levels: the top (common, app) and common's keys.
  std::vector<Level> frame(2);
  frame[0].keys = {{std::string(kCommonKey), nullptr, 1}, {std::string(kAppKey), appcfg, -1}};
  frame[1].keys = {{std::string(kArgsKey)}, {std::string(kEnvKey)}, {std::string(kAppPathKey)}};
  Finder finder(&issues);
  finder.Walk(*reading.Root(), frame[0], "", frame);
  std::stable_sort(issues.begin(), issues.end(),
                   [](const KeyIssue& a, const KeyIssue& b) { return a.line < b.line; });
  return issues;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Optimal string alignment over three rows.
  const std::size_t n = b.size();
  std::vector<std::size_t> before(n + 1), prev(n + 1), cur(n + 1);
  for (std::size_t j = 0; j <= n; ++j) prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= n; ++j) {
      const bool same = sys::EqualFold(a.substr(i - 1, 1), b.substr(j - 1, 1));
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && sys::EqualFold(a.substr(i - 1, 1), b.substr(j - 2, 1)) &&
          sys::EqualFold(a.substr(i - 2, 1), b.substr(j - 1, 1))) {
        cur[j] = std::min(cur[j], before[j - 2] + 1);
      }
    }
    before.swap(prev);
    prev.swap(cur);
  }
  return prev[n];
}

std::string Nearest(std::string_view key, const std::vector<std::string>& candidates) {
  const std::size_t limit = key.size() <= 4 ? 1 : key.size() <= 8 ? 2 : 3;
  std::string best;
  std::size_t best_distance = limit + 1;
  for (const std::string& c : candidates) {
    std::size_t d = EditDistance(key, c);
    if (d < best_distance) {
      best = c;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace nomadkit
