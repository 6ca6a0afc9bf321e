// The log's levels: their numbers, the names of the JSON form and the
// abbreviations of the log file's lines, in one table.
#pragma once

#include <cstdint>
#include <string_view>

namespace nomadkit::logging {

enum class LogLevel : std::uint8_t {
  kDebug = 0,
  kInfo = 1,
  kWarn = 2,
  kError = 3,
  kFatal = 4,
  kPanic = 5,
};

// "debug", "info", "warn", "error", "fatal", "panic"; "" for a value outside
// the table.
std::string_view LevelName(LogLevel level);

// The level whose name is exactly text (lower case); false for anything else.
bool ParseLevel(std::string_view text, LogLevel* level);

// "DBG" ... "PNC" for the level names; "???" for anything else.
std::string_view LevelAbbreviation(std::string_view name);

}  // namespace nomadkit::logging
