#include "nomadkit/sys/write_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nomadkit::sys {
namespace {

// A device that takes what it is given, up to a limit per call, and reports
// counts from a script: each call's report is given as a function of what it
// was asked to write and what it took.
struct Device {
  enum Report { kTaken, kAsked, kMore, kNothing, kFail };
  std::vector<Report> script;  // the last one repeats
  std::size_t takes_at_most = 1000;
  std::string received;
  int calls = 0;

  WriteEnd Write(std::string_view data, std::size_t max_chunk) {
    return WriteLoop(data, max_chunk, [this](const char* p, std::size_t n, std::size_t* written) {
      Report r = script[std::min<std::size_t>(static_cast<std::size_t>(calls), script.size() - 1)];
      ++calls;
      if (r == kFail) return false;
      if (r == kNothing) {
        *written = 0;
        return true;
      }
      std::size_t taken = std::min(n, takes_at_most);
      received.append(p, taken);
      *written = r == kTaken ? taken : r == kAsked ? n : n + 100;
      return true;
    });
  }
};

TEST(WriteLoopTest, NeverStepsPastWhatItAskedFor) {
  const std::string text(2500, 'x');
  struct Case {
    const char* name;
    std::vector<Device::Report> script;
    std::size_t takes_at_most;
    std::size_t max_chunk;
    WriteEnd end;
    std::size_t received;
  } cases[] = {
      {"AllAtOnce", {Device::kTaken}, 5000, 4096, WriteEnd::kDone, 2500},
      {"DeviceTakesPieces", {Device::kTaken}, 700, 4096, WriteEnd::kDone, 2500},
      {"LoopGivesPieces", {Device::kTaken}, 5000, 1000, WriteEnd::kDone, 2500},
      // Reports more than it was given (some Windows 10 consoles): taken as
      // all of it, and the loop ends at the text's end, not beyond.
      {"ReportsMore", {Device::kMore}, 5000, 4096, WriteEnd::kDone, 2500},
      {"ReportsMoreInPieces", {Device::kMore}, 5000, 1000, WriteEnd::kDone, 2500},
      {"NothingThenSome", {Device::kNothing, Device::kNothing, Device::kTaken}, 5000, 4096,
       WriteEnd::kDone, 2500},
      {"NothingForEver", {Device::kNothing}, 5000, 4096, WriteEnd::kStalled, 0},
      {"Fails", {Device::kTaken, Device::kFail}, 1000, 4096, WriteEnd::kFailed, 1000},
  };
  for (const Case& c : cases) {
    Device d;
    d.script = c.script;
    d.takes_at_most = c.takes_at_most;
    EXPECT_EQ(d.Write(text, c.max_chunk), c.end) << c.name;
    EXPECT_EQ(d.received.size(), c.received) << c.name;
    EXPECT_LE(d.calls, 4 + kMaxIdleWrites) << c.name;
  }
}

TEST(WriteLoopTest, WideUnitsAreCountedAsUnits) {
  const std::wstring text(10, L'\x00E4');
  std::wstring received;
  WriteEnd end = WriteLoop(std::wstring_view(text), 4,
                           [&](const wchar_t* p, std::size_t n, std::size_t* written) {
                             received.append(p, n);
                             *written = n * 2;  // reports bytes where units were asked
                             return true;
                           });
  EXPECT_EQ(end, WriteEnd::kDone);
  EXPECT_EQ(received, text);
}

// The count of calls that wrote nothing starts again after each one that
// wrote something: a device that stalls for a while between pieces, never
// for kMaxIdleWrites calls in a row, gets the whole text.
TEST(WriteLoopTest, IdleCountStartsAgainAfterProgress) {
  Device d;
  for (int piece = 0; piece < 3; ++piece) {
    d.script.insert(d.script.end(), kMaxIdleWrites - 1, Device::kNothing);
    d.script.push_back(Device::kTaken);
  }
  d.takes_at_most = 1;
  EXPECT_EQ(d.Write("abc", 4096), WriteEnd::kDone);
  EXPECT_EQ(d.received, "abc");
}

}  // namespace
}  // namespace nomadkit::sys
