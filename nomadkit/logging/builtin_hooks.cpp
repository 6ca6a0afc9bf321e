#include "nomadkit/logging/builtin_hooks.h"

#include <chrono>

#include "nomadkit/logging/timefmt.h"
#include "nomadkit/logging/zone.h"

namespace nomadkit::logging {

void CallerHook::Run(LogEvent& e, LogLevel, std::string_view) {
  if (!e.caller().empty()) e.addField("caller", e.caller());
}

std::string LocalTimestamp(std::int64_t unix_seconds) {
  return FormatRfc3339(unix_seconds, LocalZoneAt(unix_seconds).offset_seconds);
}

void TimestampHook::Run(LogEvent& e, LogLevel, std::string_view) {
  const auto now = std::chrono::system_clock::now();
  const auto secs = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
  e.addField("time", LocalTimestamp(secs));
}

}  // namespace nomadkit::logging
