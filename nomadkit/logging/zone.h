// The local time zone as the platform knows it: its offset from UTC and the
// abbreviation of the zone in force (standard or daylight time) at an instant.
#pragma once

#include <cstdint>
#include <string>

namespace nomadkit::logging {

struct LocalZone {
  int offset_seconds = 0;    // east of UTC
  std::string abbreviation;  // such as "CEST"; empty when the platform has none
};

// The local zone at the instant unix_seconds (seconds since 1970-01-01 UTC).
LocalZone LocalZoneAt(std::int64_t unix_seconds);

}  // namespace nomadkit::logging
