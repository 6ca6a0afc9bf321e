#include "nomadkit/logging/timefmt.h"

#include <gtest/gtest.h>

namespace nomadkit::logging {
namespace {

constexpr std::int64_t kExample = 1557819667;  // 2019-05-14T07:41:07Z, a Tuesday

TEST(TimeFormat, Rfc3339InTheGivenOffset) {
  struct {
    std::int64_t unix;
    int offset;
    const char* want;
  } cases[] = {
      {kExample, 0, "2019-05-14T07:41:07Z"},
      {kExample, 7200, "2019-05-14T09:41:07+02:00"},
      {kExample, -(3 * 3600 + 1800), "2019-05-14T04:11:07-03:30"},
      {kExample, 20700, "2019-05-14T13:26:07+05:45"},
      {0, -3600, "1969-12-31T23:00:00-01:00"},
      {951782400, 0, "2000-02-29T00:00:00Z"},
      // Years of other widths, as printf's %04lld writes them.
      {-59042995200, 0, "0099-01-01T00:00:00Z"},
      {-62198755200, 0, "-001-01-01T00:00:00Z"},
      {253402300800, 0, "10000-01-01T00:00:00Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRfc3339(c.unix, c.offset), c.want);
}

TEST(TimeFormat, ParsedTimeKeepsItsWallClockAndOffset) {
  ParsedTime t;
  ASSERT_TRUE(ParseRfc3339("2019-05-14T09:41:07+02:00", &t));
  EXPECT_EQ(t.unix_seconds, kExample);
  EXPECT_EQ(t.offset_seconds, 7200);
  EXPECT_FALSE(t.utc);
  EXPECT_EQ(FormatRfc1123(t.wall, "CEST"), "Tue, 14 May 2019 09:41:07 CEST");

  ASSERT_TRUE(ParseRfc3339("2019-05-14T07:41:07.123456Z", &t));
  EXPECT_TRUE(t.utc);
  EXPECT_EQ(t.unix_seconds, kExample);
  EXPECT_EQ(FormatRfc1123(t.wall, "UTC"), "Tue, 14 May 2019 07:41:07 UTC");

  ASSERT_TRUE(ParseRfc3339("2024-02-29T23:59:59-08:00", &t));
  EXPECT_EQ(FormatRfc1123(t.wall, "-0800"), "Thu, 29 Feb 2024 23:59:59 -0800");

  EXPECT_EQ(FormatRfc1123(CivilFromUnix(-59042995200), "UTC"), "Thu, 01 Jan 0099 00:00:00 UTC");
}

TEST(TimeFormat, MalformedTimesAreRejected) {
  const char* bad[] = {
      "",
      "yesterday",
      "2019-05-14 09:41:07Z",
      "2019-05-14T09:41:07",       // no zone
      "2019-13-14T09:41:07Z",      // month
      "2019-02-29T09:41:07Z",      // not a leap year
      "2019-05-14T24:00:00Z",      // hour
      "2019-05-14T09:41:07+0200",  // offset without colon
      "2019-05-14T09:41:07Z trailing",
      "2019-05-14T09:41:07.Z",
  };
  for (const char* text : bad) {
    ParsedTime t;
    EXPECT_FALSE(ParseRfc3339(text, &t)) << text;
  }
}

TEST(TimeFormat, OffsetZoneNames) {
  EXPECT_EQ(OffsetZoneName(7200), "+0200");
  EXPECT_EQ(OffsetZoneName(-12600), "-0330");
  EXPECT_EQ(OffsetZoneName(0), "+0000");
}

}  // namespace
}  // namespace nomadkit::logging
