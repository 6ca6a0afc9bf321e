#include "nomadkit/logging/level.h"

#include <cstddef>
#include <iterator>

namespace nomadkit::logging {
namespace {

struct LevelText {
  std::string_view name;          // in the entry's JSON form
  std::string_view abbreviation;  // in the log file's line
};

// Indexed by LogLevel.
constexpr LevelText kLevels[] = {
    {"debug", "DBG"}, {"info", "INF"},  {"warn", "WRN"},
    {"error", "ERR"}, {"fatal", "FTL"}, {"panic", "PNC"},
};

}  // namespace

std::string_view LevelName(LogLevel level) {
  const auto i = static_cast<std::size_t>(level);
  return i < std::size(kLevels) ? kLevels[i].name : std::string_view();
}

bool ParseLevel(std::string_view text, LogLevel* level) {
  for (std::size_t i = 0; i < std::size(kLevels); ++i) {
    if (text == kLevels[i].name) {
      *level = static_cast<LogLevel>(i);
      return true;
    }
  }
  return false;
}

std::string_view LevelAbbreviation(std::string_view name) {
  for (const LevelText& l : kLevels) {
    if (name == l.name) return l.abbreviation;
  }
  return "???";
}

}  // namespace nomadkit::logging
