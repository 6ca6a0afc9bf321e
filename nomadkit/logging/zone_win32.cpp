#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "nomadkit/logging/windows_zones.h"
#include "nomadkit/logging/zone.h"
#include "nomadkit/sys/wide.h"

namespace nomadkit::logging {

namespace {

struct ZoneSetting {
  bool valid = false;
  DYNAMIC_TIME_ZONE_INFORMATION info{};
  std::string key;  // UTF-8 registry key name, e.g. "W. Europe Standard Time"
  WORD year = 0;    // the UTC year when read, whose rules info holds
};

// The zone setting is read once; a change of the system's zone while the
// program runs is not followed.
const ZoneSetting& Setting() {
  static const ZoneSetting setting = [] {
    ZoneSetting read;
    if (GetDynamicTimeZoneInformation(&read.info) != TIME_ZONE_ID_INVALID) {
      read.valid = true;
      read.key = sys::Narrow(read.info.TimeZoneKeyName);
      SYSTEMTIME now;
      GetSystemTime(&now);
      read.year = now.wYear;
    }
    return read;
  }();
  return setting;
}

constexpr std::int64_t kUnixEpochInFileTime = 11644473600LL;  // seconds 1601..1970
constexpr std::int64_t kTicksPerSecond = 10000000LL;

std::int64_t FileTimeSeconds(const FILETIME& ft) {
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  return static_cast<std::int64_t>(u.QuadPart / kTicksPerSecond);
}

// A LocalZone whose abbreviation stays in the table of zones.
struct ZoneFacts {
  int offset_seconds = 0;
  std::string_view abbreviation;
};

ZoneFacts ZoneAt(std::int64_t unix_seconds) {
  ZoneFacts zone;
  const ZoneSetting& s = Setting();
  if (!s.valid) return zone;

  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>((unix_seconds + kUnixEpochInFileTime) * kTicksPerSecond);
  FILETIME utc_ft{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc, local;
  FILETIME local_ft;
  if (!FileTimeToSystemTime(&utc_ft, &utc)) return zone;
  // The zone's rules for that year (they change from time to time): the
  // setting holds this year's, other years' are asked for.
  TIME_ZONE_INFORMATION rules{};
  DYNAMIC_TIME_ZONE_INFORMATION dynamic = s.info;
  if (utc.wYear == s.year || !GetTimeZoneInformationForYear(utc.wYear, &dynamic, &rules)) {
    rules.Bias = s.info.Bias;
    rules.StandardBias = s.info.StandardBias;
    rules.StandardDate = s.info.StandardDate;
    rules.DaylightBias = s.info.DaylightBias;
    rules.DaylightDate = s.info.DaylightDate;
  }
  if (!SystemTimeToTzSpecificLocalTime(&rules, &utc, &local) ||
      !SystemTimeToFileTime(&local, &local_ft)) {
    return zone;
  }
  zone.offset_seconds = static_cast<int>(FileTimeSeconds(local_ft) - FileTimeSeconds(utc_ft));

  // Bias is minutes west of UTC; daylight time is in force when the offset is
  // the daylight one and that differs from the standard one.
  const long standard = -(rules.Bias + rules.StandardBias) * 60;
  const long daylight = -(rules.Bias + rules.DaylightBias) * 60;
  const bool in_daylight =
      rules.DaylightDate.wMonth != 0 && daylight != standard && zone.offset_seconds == daylight;
  zone.abbreviation = WindowsZoneAbbreviation(s.key, in_daylight);
  return zone;
}

}  // namespace

// Asking the system for a year's rules costs registry work on every call, and
// each entry asks twice (its time, then its line). Every zone changes its
// offset only at a quarter hour of UTC, so the last answer is kept for its
// quarter hour. (A lock of the system's own, not thread_local: the C++
// runtime's first thread-local costs a start more than the lock ever does.)
LocalZone LocalZoneAt(std::int64_t unix_seconds) {
  constexpr std::int64_t kSlot = 15 * 60;
  const std::int64_t slot = unix_seconds >= 0 ? unix_seconds / kSlot : (unix_seconds - kSlot + 1) / kSlot;
  static SRWLOCK lock = SRWLOCK_INIT;
  static std::int64_t cached_slot = INT64_MIN;
  static ZoneFacts cached;
  AcquireSRWLockShared(&lock);
  const bool hit = slot == cached_slot;
  ZoneFacts zone = cached;
  ReleaseSRWLockShared(&lock);
  if (!hit) {
    zone = ZoneAt(unix_seconds);
    AcquireSRWLockExclusive(&lock);
    cached = zone;
    cached_slot = slot;
    ReleaseSRWLockExclusive(&lock);
  }
  return LocalZone{zone.offset_seconds, std::string(zone.abbreviation)};
}

}  // namespace nomadkit::logging
