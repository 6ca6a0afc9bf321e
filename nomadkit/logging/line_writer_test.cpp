#include "nomadkit/logging/line_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "nomadkit/logging/builtin_hooks.h"
#include "nomadkit/logging/timefmt.h"
#include "nomadkit/logging/zone.h"

namespace nomadkit::logging {
namespace {

struct LineCase {
  const char* name;
  std::string entry;
  std::string line;
};

TEST(FormatLine, PartsInOrderThenRemainingFields) {
  const std::string t = R"("time":"2019-05-14T09:41:07Z")";
  const LineCase cases[] = {
      {"info entry",
       R"({"level":"info","caller":"nomadkit/nomadkit.cpp:123",)" + t +
           R"(,"message":"Root path: C:\\Tools\\quayshell"})",
       "Tue, 14 May 2019 09:41:07 UTC INF nomadkit/nomadkit.cpp:123 > Root path: "
       "C:\\Tools\\quayshell\n"},
      {"fatal entry with a quoted error",
       R"({"level":"fatal","error":"open C:\\Tools\\quayshell\\nomadinfo.json: The system cannot find the file specified.","caller":"launcher/main.cpp:31",)" +
           t + R"(,"message":"Cannot initialize application. See log file for more info."})",
       "Tue, 14 May 2019 09:41:07 UTC FTL launcher/main.cpp:31 > Cannot initialize application. "
       "See log file for more info. error=\"open C:\\\\Tools\\\\quayshell\\\\nomadinfo.json: The "
       "system cannot find the file specified.\"\n"},
      {"bare error", R"({"level":"error","error":"EOF",)" + t + R"(,"message":"read"})",
       "Tue, 14 May 2019 09:41:07 UTC ERR read error=EOF\n"},
      {"empty error", R"({"level":"error","error":"",)" + t + R"(,"message":"m"})",
       "Tue, 14 May 2019 09:41:07 UTC ERR m error=\n"},
      {"error with a line break", R"({"level":"error","error":"a\nb",)" + t + R"(,"message":"m"})",
       "Tue, 14 May 2019 09:41:07 UTC ERR m error=\"a\\nb\"\n"},
      {"message ending in a blank keeps it",
       R"({"level":"info",)" + t + R"(,"message":"Starting up the shell... "})",
       "Tue, 14 May 2019 09:41:07 UTC INF Starting up the shell... \n"},
      {"message with line breaks",
       R"({"level":"info",)" + t + R"(,"message":"Configuration:\na: 1\n"})",
       "Tue, 14 May 2019 09:41:07 UTC INF Configuration:\na: 1\n\n"},
      {"no message: the caller part keeps its blank",
       R"({"level":"warn","caller":"a.cpp:1",)" + t + "}",
       "Tue, 14 May 2019 09:41:07 UTC WRN a.cpp:1 > \n"},
      {"every level", R"({"level":"debug",)" + t + R"(,"message":"m"})",
       "Tue, 14 May 2019 09:41:07 UTC DBG m\n"},
      {"panic", R"({"level":"panic",)" + t + R"(,"message":"m"})",
       "Tue, 14 May 2019 09:41:07 UTC PNC m\n"},
      {"unknown level", R"({"level":"trace",)" + t + R"(,"message":"m"})",
       "Tue, 14 May 2019 09:41:07 UTC ??? m\n"},
      {"no level", "{" + t + R"(,"message":"m"})", "Tue, 14 May 2019 09:41:07 UTC ??? m\n"},
      {"no time", R"({"level":"info","message":"m"})", "<nil> INF m\n"},
      {"unreadable time", R"({"level":"info","time":"yesterday","message":"m"})",
       "yesterday INF m\n"},
      {"numeric time", R"({"level":"info","time":1557826867,"message":"m"})", "1557826867 INF m\n"},
      {"time of another kind", R"({"level":"info","time":true,"message":"m"})", "<nil> INF m\n"},
      {"remaining fields: error first, then by name",
       R"({"level":"info","zeta":"z","error":"x","Alpha":"y y","beta":"b",)" + t +
           R"(,"message":"m"})",
       "Tue, 14 May 2019 09:41:07 UTC INF m error=x Alpha=\"y y\" beta=b zeta=z\n"},
      {"values of other kinds",
       R"({"level":"info","f":1.50,"i":-42,"e":1e3,"b":false,"n":null,"o":{"a":[1,"x\"y"],"c":{}},)" +
           t + R"(,"message":"m"})",
       "Tue, 14 May 2019 09:41:07 UTC INF m b=false e=1e3 f=1.50 i=-42 n=null "
       "o={\"a\":[1,\"x\\\"y\"],\"c\":{}}\n"},
      {"a nested text keeps the entry's JSON form: controls and DEL escaped, UTF-8 as it is",
       R"({"level":"info",)" + t + R"(,"message":"m","o":{"k\t":["caf\u00e9\u007f\u0001"]}})",
       "Tue, 14 May 2019 09:41:07 UTC INF m o={\"k\\t\":[\"caf\xc3\xa9\\u007f\\u0001\"]}\n"},
      {"unicode escapes arrive decoded",
       R"({"level":"info",)" + t + R"(,"message":"caf\u00e9 \ufffd"})",
       "Tue, 14 May 2019 09:41:07 UTC INF caf\xc3\xa9 \xef\xbf\xbd\n"},
  };
  for (const auto& c : cases) {
    auto [line, err] = FormatLine(c.entry);
    ASSERT_FALSE(err) << c.name << ": " << err.message();
    EXPECT_EQ(line, c.line) << c.name;
  }
}

TEST(FormatLine, OffsetOtherThanTheLocalZonesPrintsAsDigits) {
  // Nepal's +05:45 is not the local offset on any machine that runs these
  // tests; if it were, the local abbreviation would be printed instead.
  ParsedTime parsed;
  ASSERT_TRUE(ParseRfc3339("2019-05-14T13:26:07+05:45", &parsed));
  if (LocalZoneAt(parsed.unix_seconds).offset_seconds == 20700)
    GTEST_SKIP() << "local zone is +0545";
  auto [line, err] =
      FormatLine(R"({"level":"info","time":"2019-05-14T13:26:07+05:45","message":"m"})");
  ASSERT_FALSE(err);
  EXPECT_EQ(line, "Tue, 14 May 2019 13:26:07 +0545 INF m\n");
}

TEST(FormatLine, LocalTimeShowsTheLocalZoneAsOneWord) {
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  const std::string stamp = LocalTimestamp(now);
  auto [line, err] = FormatLine(R"({"level":"info","time":")" + stamp + R"(","message":"m"})");
  ASSERT_FALSE(err);
  const LocalZone zone = LocalZoneAt(now);
  std::string want_zone = zone.offset_seconds == 0    ? "UTC"
                          : zone.abbreviation.empty() ? OffsetZoneName(zone.offset_seconds)
                                                      : zone.abbreviation;
  EXPECT_EQ(want_zone.find(' '), std::string::npos) << want_zone;
  EXPECT_NE(line.find(" " + want_zone + " INF m\n"), std::string::npos) << line;
}

#ifndef _WIN32
// With a known rule for the local zone (a POSIX TZ text, no zone files
// needed), the line shows its abbreviations for standard and daylight time.
TEST(FormatLine, LocalZoneAbbreviationInForceAtThatInstant) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();

  const std::string summer = LocalTimestamp(1557819667);  // May 2019
  const std::string winter = LocalTimestamp(1547458867);  // January 2019
  EXPECT_EQ(summer, "2019-05-14T09:41:07+02:00");
  EXPECT_EQ(winter, "2019-01-14T10:41:07+01:00");
  EXPECT_EQ(FormatLine(R"({"time":")" + summer + R"(","message":"m"})").value,
            "Tue, 14 May 2019 09:41:07 CEST ??? m\n");
  EXPECT_EQ(FormatLine(R"({"time":")" + winter + R"(","message":"m"})").value,
            "Mon, 14 Jan 2019 10:41:07 CET ??? m\n");
  // The winter offset in summer is not the zone in force.
  EXPECT_EQ(FormatLine(R"({"time":"2019-05-14T08:41:07+01:00","message":"m"})").value,
            "Tue, 14 May 2019 08:41:07 +0100 ??? m\n");

  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}
#endif

TEST(FormatLine, UnreadableEntriesFail) {
  const char* bad[] = {"",
                       "{",
                       "not json",
                       R"({"level":"info"} trailing)",
                       "[1,2]",
                       "\"text\"",
                       "{\"message\":\"\xff\"}"};
  for (const char* entry : bad) {
    auto [line, err] = FormatLine(entry);
    ASSERT_TRUE(err) << entry;
    EXPECT_EQ(err.message().rfind("cannot decode event: ", 0), 0u) << err.message();
  }
}

TEST(CallerPart, WorkingFolderThenOneSlashRemoved) {
  struct {
    const char* caller;
    const char* cwd;
    bool cwd_known;
    const char* want;
  } cases[] = {
      {"/home/dev/repo/nomadkit/nomadkit.cpp:123", "/home/dev/repo", true,
       "nomadkit/nomadkit.cpp:123 >"},
      {"/opt/src/x.cpp:2", "/home/dev", true, "opt/src/x.cpp:2 >"},
      {"nomadkit/nomadkit.cpp:7", "/home/dev", true, "nomadkit/nomadkit.cpp:7 >"},
      {"//net/x.cpp:1", "/home", true, "/net/x.cpp:1 >"},
      {"C:\\src\\main.cpp:5", "C:\\src", true, "\\main.cpp:5 >"},
      {"/abs/x.cpp:3", "", false, "/abs/x.cpp:3 >"},
      {"", "/home", true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CallerPart(c.caller, c.cwd, c.cwd_known), c.want) << c.caller;
}

class Buffer : public ByteWriter {
 public:
  std::vector<std::string> writes;
  Error fail;
  Result<std::size_t> write(std::string_view bytes) override {
    if (fail) return {0, fail};
    writes.emplace_back(bytes);
    return {bytes.size(), {}};
  }
};

TEST(LineWriter, OneWritePerEntryAndNoneForAnUnreadableOne) {
  auto out = std::make_shared<Buffer>();
  LineWriter writer(out);
  EXPECT_FALSE(writer.WriteLevel(LogLevel::kInfo, R"({"level":"info","message":"a\nb"})"));
  ASSERT_EQ(out->writes.size(), 1u);
  EXPECT_EQ(out->writes[0], "<nil> INF a\nb\n");

  Error err = writer.WriteLevel(LogLevel::kInfo, "{oops");
  EXPECT_TRUE(err);
  EXPECT_EQ(out->writes.size(), 1u);

  out->fail = Error("write quayshell.log: disk full");
  err = writer.WriteLevel(LogLevel::kInfo, R"({"message":"m"})");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "write quayshell.log: disk full");
}

}  // namespace
}  // namespace nomadkit::logging
