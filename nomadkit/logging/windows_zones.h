// Windows names its time zones with long texts such as "W. Europe Standard
// Time" (the registry key of the zone, the same in every language). A log line
// needs the usual short abbreviation instead; this table holds the ones in
// common use.
#pragma once

#include <string_view>

namespace nomadkit::logging {

// The abbreviation of the zone with that key, for standard or daylight time;
// empty when the table does not know the zone.
std::string_view WindowsZoneAbbreviation(std::string_view key, bool daylight);

}  // namespace nomadkit::logging
