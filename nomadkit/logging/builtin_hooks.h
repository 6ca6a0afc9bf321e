// The built-in hooks of the logger.
#pragma once

#include <cstdint>
#include <string>

#include "nomadkit/logging/logger.h"

namespace nomadkit::logging {

// Adds "caller": the source file and line of the logging statement.
class CallerHook : public EventHook {
 public:
  void Run(LogEvent& e, LogLevel level, std::string_view msg) override;
};

// Adds "time": the current local time, RFC 3339 with whole seconds.
class TimestampHook : public EventHook {
 public:
  void Run(LogEvent& e, LogLevel level, std::string_view msg) override;
};

// The "time" value for an instant: local time with the local zone's offset.
std::string LocalTimestamp(std::int64_t unix_seconds);

}  // namespace nomadkit::logging
