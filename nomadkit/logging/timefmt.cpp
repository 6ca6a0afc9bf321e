#include "nomadkit/logging/timefmt.h"

#include <chrono>
#include <cstring>

namespace nomadkit::logging {

namespace {

namespace chr = std::chrono;

bool Digits(std::string_view s, std::size_t pos, std::size_t n, int* value) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *value = v;
  return true;
}

// Writes v in decimal at p, zeros after a minus sign up to width
// characters, as printf's %0<width>lld does; returns the end. Every log
// entry and line writes a time, and snprintf costs more than the rest of
// the entry.
char* PutPadded(char* p, long long v, int width) {
  char digits[24];
  int n = 0;
  unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) {
    *p++ = '-';
    --width;
  }
  for (int len = n; len < width; ++len) *p++ = '0';
  while (n > 0) *p++ = digits[--n];
  return p;
}

// Writes "hh:mm:ss" at p; returns the end.
char* PutClock(char* p, const CivilTime& c) {
  p = PutPadded(p, c.hour, 2);
  *p++ = ':';
  p = PutPadded(p, c.minute, 2);
  *p++ = ':';
  return PutPadded(p, c.second, 2);
}

// Writes an offset as sign, hours, sep and minutes ("+02:00", "-0330").
char* PutOffset(char* p, int offset_seconds, const char* sep) {
  *p++ = offset_seconds < 0 ? '-' : '+';
  const int minutes = (offset_seconds < 0 ? -offset_seconds : offset_seconds) / 60;
  p = PutPadded(p, minutes / 60, 2);
  while (*sep != '\0') *p++ = *sep++;
  return PutPadded(p, minutes % 60, 2);
}

std::string Text(const char* buf, const char* end) { return std::string(buf, static_cast<std::size_t>(end - buf)); }

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

CivilTime CivilFromUnix(std::int64_t unix_seconds) {
  const chr::sys_seconds time{chr::seconds{unix_seconds}};
  const chr::sys_days day = chr::floor<chr::days>(time);
  const chr::year_month_day date{day};
  const chr::hh_mm_ss clock{time - day};
  CivilTime c;
  c.year = static_cast<int>(date.year());
  c.month = static_cast<int>(static_cast<unsigned>(date.month()));
  c.day = static_cast<int>(static_cast<unsigned>(date.day()));
  c.hour = static_cast<int>(clock.hours().count());
  c.minute = static_cast<int>(clock.minutes().count());
  c.second = static_cast<int>(clock.seconds().count());
  c.weekday = static_cast<int>(chr::weekday{day}.c_encoding());
  return c;
}

std::string OffsetZoneName(int offset_seconds) {
  char buf[32];
  return Text(buf, PutOffset(buf, offset_seconds, ""));
}

std::string FormatRfc3339(std::int64_t unix_seconds, int offset_seconds) {
  const CivilTime c = CivilFromUnix(unix_seconds + offset_seconds);
  char buf[64];
  char* p = PutPadded(buf, static_cast<long long>(c.year), 4);
  *p++ = '-';
  p = PutPadded(p, c.month, 2);
  *p++ = '-';
  p = PutPadded(p, c.day, 2);
  *p++ = 'T';
  p = PutClock(p, c);
  if (offset_seconds == 0) {
    *p++ = 'Z';
  } else {
    p = PutOffset(p, offset_seconds, ":");
  }
  return Text(buf, p);
}

bool ParseRfc3339(std::string_view s, ParsedTime* out) {
  int year, month, day, hour, minute, second;
  if (!Digits(s, 0, 4, &year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, &month) ||
      s[7] != '-' || !Digits(s, 8, 2, &day) || (s[10] != 'T' && s[10] != 't') ||
      !Digits(s, 11, 2, &hour) || s[13] != ':' || !Digits(s, 14, 2, &minute) || s[16] != ':' ||
      !Digits(s, 17, 2, &second)) {
    return false;
  }
  const chr::year_month_day date{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                chr::day{static_cast<unsigned>(day)}};
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return false;
  std::size_t pos = 19;
  if (pos < s.size() && s[pos] == '.') {  // a fraction of a second is read and dropped
    std::size_t digits = 0;
    for (++pos; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos) ++digits;
    if (digits == 0) return false;
  }
  ParsedTime t;
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
    t.utc = true;
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    int oh, om;
    if (!Digits(s, pos + 1, 2, &oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
        !Digits(s, pos + 4, 2, &om) || oh > 23 || om > 59) {
      return false;
    }
    t.offset_seconds = (oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    return false;
  }
  if (pos != s.size()) return false;

  const std::int64_t local = chr::sys_seconds{chr::sys_days{date}}.time_since_epoch().count() +
                             hour * 3600 + minute * 60 + second;
  t.unix_seconds = local - t.offset_seconds;
  t.wall = CivilFromUnix(local);
  *out = t;
  return true;
}

std::string FormatRfc1123(const CivilTime& c, std::string_view zone) {
  // "Tue, 14 ", "May ", the year, " 09:41:07 ", the zone.
  char buf[64];
  std::memcpy(buf, kWeekdays[c.weekday], 3);
  buf[3] = ',';
  buf[4] = ' ';
  char* p = PutPadded(buf + 5, c.day, 2);
  *p++ = ' ';
  std::memcpy(p, kMonths[c.month - 1], 3);
  p[3] = ' ';
  p = PutPadded(p + 4, static_cast<long long>(c.year), 4);
  *p++ = ' ';
  p = PutClock(p, c);
  *p++ = ' ';
  std::string out = Text(buf, p);
  out += zone;
  return out;
}

}  // namespace nomadkit::logging
