// The two text forms of a time that the log uses: RFC 3339 with whole seconds
// in an entry ("2019-05-14T09:41:07+02:00") and RFC 1123 in a log line
// ("Tue, 14 May 2019 09:41:07 CEST"). Pure calendar arithmetic, no time zone
// database: the offset is always given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nomadkit::logging {

// A wall-clock time in some zone.
struct CivilTime {
  std::int64_t year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;  // 0 = Sunday
};

// The time in UTC; for the years the calendar types hold (-32767 to 32767).
CivilTime CivilFromUnix(std::int64_t unix_seconds);

// "YYYY-MM-DDTHH:MM:SS" then "Z" for offset zero, else "+hh:mm" / "-hh:mm".
std::string FormatRfc3339(std::int64_t unix_seconds, int offset_seconds);

// A time read back from its RFC 3339 text.
struct ParsedTime {
  CivilTime wall;  // as written, in its own offset
  std::int64_t unix_seconds = 0;
  int offset_seconds = 0;
  bool utc = false;  // written with "Z"
};

// Accepts "YYYY-MM-DDTHH:MM:SS", optional fraction, then "Z" or "±hh:mm".
bool ParseRfc3339(std::string_view text, ParsedTime* out);

// "Tue, 14 May 2019 09:41:07 " followed by zone.
std::string FormatRfc1123(const CivilTime& wall, std::string_view zone);

// "+0200" / "-0330".
std::string OffsetZoneName(int offset_seconds);

}  // namespace nomadkit::logging
