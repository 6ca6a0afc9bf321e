// Keys of a configuration file that the reading passes over in silence: keys
// no field knows, and frame keys written in another letter case (the frame's
// own keys match exactly; only the app section's match regardless of case).
// Each with the line it is written on and, where one is close, the key that
// was probably meant.
//
//   for (const KeyIssue& k : FindKeyIssues(reading, &record)) ...
//     // line 7: app.machine "cpus" unknown, did you mean "cpu"?
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/config/reading.h"
#include "nomadkit/settings_record.h"

namespace nomadkit {

struct KeyIssue {
  enum class Kind {
    kUnknown,    // no field has this key
    kWrongCase,  // a frame key in another letter case, which is not read
  };
  Kind kind = Kind::kUnknown;
  int line = 0;         // one-based
  std::string section;  // the keys above it joined by ".": "", "common", "app.machine"
  std::string key;      // as written
  std::string suggestion;  // the key meant: the exact key for kWrongCase, the nearest known key
                           // for kUnknown, or empty when none is close
};

// The issues of the file's first document, in the order of their lines.
// appcfg gives the app section's keys; without it that section is not
// looked into. A first document that is not valid YAML gives no issues (the
// reader's error says what is wrong).
std::vector<KeyIssue> FindKeyIssues(const ConfigReading& reading, SettingsRecord* appcfg);

// The edits (insert, delete, replace, swap two neighbours) that turn a into
// b, letters compared regardless of ASCII case.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The candidate closest to key, if it is close enough to be a slip: at most
// one edit for keys up to four characters, two up to eight, three beyond.
// Empty when none is; the first of equally close ones.
std::string Nearest(std::string_view key, const std::vector<std::string>& candidates);

}  // namespace nomadkit
