#include <ctime>
#include <mutex>

#include "nomadkit/logging/zone.h"

namespace nomadkit::logging {

namespace {

// The zone databases name some zones only by their offset ("+03", "-0330");
// those are no abbreviations, and the line shows the offset form instead.
bool IsAbbreviation(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  return name[0] != '+' && name[0] != '-';
}

}  // namespace

LocalZone LocalZoneAt(std::int64_t unix_seconds) {
  static std::once_flag tz_read;
  std::call_once(tz_read, [] { tzset(); });

  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  LocalZone zone;
  if (localtime_r(&t, &tm) == nullptr) return zone;  // out of range: UTC, no name
  zone.offset_seconds = static_cast<int>(tm.tm_gmtoff);
  if (IsAbbreviation(tm.tm_zone)) zone.abbreviation = tm.tm_zone;
  return zone;
}

}  // namespace nomadkit::logging
