#include "launcher/console_plan.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace quayshell {
namespace {

// Handle values as the system hands them out: Windows 7 console
// pseudo-handles (0x3, 0x7, 0xB), Windows 8 and later console handles, which
// are kernel handles (0x50...), and kernel handles of pipes and files.
constexpr StdHandleFacts kNone{};
constexpr StdHandleFacts Pseudo(std::uintptr_t v) { return {v, true}; }
constexpr StdHandleFacts Console(std::uintptr_t v) { return {v, true}; }
constexpr StdHandleFacts Redirected(std::uintptr_t v) { return {v, false}; }

struct PlanCase {
  const char* name;
  std::array<StdHandleFacts, 3> handles;
  bool console_window;
  bool new_console;
  bool use_std_handles;
  std::array<bool, 3> listed;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class ShellStartPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ShellStartPlanTest, ListsNoConsoleHandleAndGivesAConsoleWhereNoneIsSeen) {
  const PlanCase& c = GetParam();
  ShellStartPlan plan = PlanShellStart(c.handles, c.console_window, true);
  EXPECT_FALSE(plan.refused);
  EXPECT_EQ(plan.new_console, c.new_console);
  EXPECT_EQ(plan.use_std_handles, c.use_std_handles);
  EXPECT_EQ(plan.listed, c.listed);
  for (std::size_t i = 0; i < 3; ++i) {
    if (plan.listed[i]) {
      EXPECT_FALSE(IsPseudoConsoleHandle(c.handles[i].value)) << "listed a pseudo-handle";
      EXPECT_NE(c.handles[i].value, 0u) << "listed a missing handle";
    }
  }
}

constexpr bool kWindow = true, kNoWindow = false;
constexpr std::array<bool, 3> kNothing{}, kAll{true, true, true};

INSTANTIATE_TEST_SUITE_P(
    Handles, ShellStartPlanTest,
    ::testing::Values(
        // Double-click or cmd on Windows 7: the shell inherits the console.
        PlanCase{"Windows7Console", {Pseudo(0x3), Pseudo(0x7), Pseudo(0xB)}, kWindow,
                 false, false, kNothing},
        PlanCase{"ModernConsole", {Console(0x50), Console(0x54), Console(0x58)}, kWindow,
                 false, false, kNothing},
        PlanCase{"ConsoleWithoutInput", {kNone, Pseudo(0x7), Pseudo(0xB)}, kWindow,
                 false, false, kNothing},
        // Redirected handles go over explicitly, console ones beside them
        // only when they are kernel handles.
        PlanCase{"AllRedirected", {Redirected(0x64), Redirected(0x68), Redirected(0x6C)}, kWindow,
                 false, true, kAll},
        PlanCase{"Windows7OutputToAFile", {Pseudo(0x3), Redirected(0x68), Pseudo(0xB)}, kWindow,
                 false, true, {false, true, false}},
        PlanCase{"ModernOutputToAPipe", {Console(0x50), Redirected(0x64), Console(0x58)}, kWindow,
                 false, true, kAll},
        PlanCase{"RedirectedWithoutError", {Redirected(0x64), Redirected(0x68), kNone}, kWindow,
                 false, true, {true, true, false}},
        // No console window: a console no one sees (CREATE_NO_WINDOW) or
        // none at all (a scheduler, DETACHED_PROCESS).
        PlanCase{"InvisibleConsole", {Console(0x50), Console(0x54), Console(0x58)}, kNoWindow,
                 true, false, kNothing},
        PlanCase{"InvisibleWindows7Console", {Pseudo(0x3), Pseudo(0x7), Pseudo(0xB)}, kNoWindow,
                 true, false, kNothing},
        PlanCase{"Detached", {kNone, kNone, kNone}, kNoWindow, true, false, kNothing},
        PlanCase{"DetachedOutputToAFile", {kNone, Redirected(0x68), Redirected(0x68)}, kNoWindow,
                 true, false, kNothing},
        // Everything redirected needs no window: the shell talks to those.
        PlanCase{"DetachedAllRedirected", {Redirected(0x64), Redirected(0x68), Redirected(0x6C)},
                 kNoWindow, false, true, kAll}),
    [](const auto& info) { return std::string(info.param.name); });

// On a window station no one sees, an interactive shell would wait for ever:
// it is refused, whatever the console. One whose handles are all redirected
// talks to those and starts as anywhere.
TEST(InvisibleWindowStationTest, RefusesOnlyAnInteractiveShell) {
  struct Case {
    const char* name;
    std::array<StdHandleFacts, 3> handles;
    bool console_window;
    bool refused;
  } cases[] = {
      {"ConsoleWindow", {Console(0x50), Console(0x54), Console(0x58)}, kWindow, true},
      {"Windows7Console", {Pseudo(0x3), Pseudo(0x7), Pseudo(0xB)}, kWindow, true},
      {"Detached", {kNone, kNone, kNone}, kNoWindow, true},
      {"OutputToAFile", {Console(0x50), Redirected(0x64), Console(0x58)}, kWindow, true},
      {"InputMissing", {kNone, Redirected(0x68), Redirected(0x6C)}, kNoWindow, true},
      {"AllRedirected", {Redirected(0x64), Redirected(0x68), Redirected(0x6C)}, kNoWindow, false},
  };
  for (const Case& c : cases) {
    ShellStartPlan plan = PlanShellStart(c.handles, c.console_window, false);
    EXPECT_EQ(plan.refused, c.refused) << c.name;
    if (!c.refused) {
      ShellStartPlan seen = PlanShellStart(c.handles, c.console_window, true);
      EXPECT_EQ(plan.use_std_handles, seen.use_std_handles) << c.name;
      EXPECT_EQ(plan.listed, seen.listed) << c.name;
      EXPECT_EQ(plan.new_console, seen.new_console) << c.name;
    }
  }
}

// The launcher skips asking about the window and the station exactly where
// no answer changes the plan.
TEST(WindowFactsMatterTest, ExactlyWhereAnAnswerChangesThePlan) {
  const std::array<StdHandleFacts, 3> sets[] = {
      {Console(0x50), Console(0x54), Console(0x58)},
      {Pseudo(0x3), Pseudo(0x7), Pseudo(0xB)},
      {kNone, kNone, kNone},
      {Console(0x50), Redirected(0x64), Console(0x58)},
      {kNone, Redirected(0x68), Redirected(0x6C)},
      {Redirected(0x64), Redirected(0x68), kNone},
      {Redirected(0x64), Redirected(0x68), Redirected(0x6C)},
      {Redirected(0x64), Redirected(0x64), Redirected(0x64)},
  };
  auto same = [](const ShellStartPlan& a, const ShellStartPlan& b) {
    return a.refused == b.refused && a.new_console == b.new_console &&
           a.use_std_handles == b.use_std_handles && a.listed == b.listed;
  };
  for (std::size_t i = 0; i < std::size(sets); ++i) {
    const ShellStartPlan seen = PlanShellStart(sets[i], true, true);
    bool differs = false;
    for (bool window : {false, true}) {
      for (bool station : {false, true}) {
        differs = differs || !same(PlanShellStart(sets[i], window, station), seen);
      }
    }
    EXPECT_EQ(WindowFactsMatter(sets[i]), differs) << "handle set " << i;
  }
}

// A hidden console window is as good as none, except the hidden stand-in
// window of a pseudo-console, whose console the terminal shows.
TEST(ConsoleWindowSeenTest, HiddenCountsAsNoneExceptAPseudoConsole) {
  struct Case {
    const char* name;
    ConsoleWindowFacts window;
    bool seen;
  } cases[] = {
      {"Visible", {true, true, false}, true},
      {"HiddenWithSwHide", {true, false, false}, false},
      {"PseudoConsole", {true, false, true}, true},
      {"NoWindow", {false, false, false}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsoleWindowSeen(c.window), c.seen) << c.name;
  // A hidden console gives the shell a console of its own.
  const std::array<StdHandleFacts, 3> console = {Console(0x50), Console(0x54), Console(0x58)};
  EXPECT_TRUE(PlanShellStart(console, ConsoleWindowSeen({true, false, false}), true).new_console);
  EXPECT_FALSE(PlanShellStart(console, ConsoleWindowSeen({true, false, true}), true).new_console);
}

// GetConsoleMode needs read access: a console output handle opened
// write-only fails it. On Windows 7 such a handle is still told by its value,
// a pseudo-handle, which must never be listed.
TEST(ConsoleHandleTest, WriteOnlyPseudoHandleIsAConsoleHandle) {
  EXPECT_TRUE(IsConsoleHandle(0x7, false));    // Windows 7, CONOUT$ write-only
  EXPECT_TRUE(IsConsoleHandle(0x7, true));
  EXPECT_TRUE(IsConsoleHandle(0x50, true));    // Windows 8 and later, a kernel handle
  EXPECT_FALSE(IsConsoleHandle(0x68, false));  // a pipe or a file
  EXPECT_FALSE(IsConsoleHandle(0, false));
  const std::array<std::uintptr_t, 3> values = {0x3, 0x7, 0xB};
  const std::array<bool, 3> mode_read = {true, false, true};
  std::array<StdHandleFacts, 3> facts{};
  for (std::size_t i = 0; i < 3; ++i) facts[i] = {values[i], IsConsoleHandle(values[i], mode_read[i])};
  ShellStartPlan plan = PlanShellStart(facts, true, true);
  EXPECT_FALSE(plan.use_std_handles);
  EXPECT_EQ(plan.listed, kNothing);
}

TEST(PseudoConsoleHandleTest, LowBitsTellThem) {
  for (std::uintptr_t v : {0x3u, 0x7u, 0xBu, 0x13u}) EXPECT_TRUE(IsPseudoConsoleHandle(v)) << v;
  for (std::uintptr_t v : {0x0u, 0x4u, 0x50u, 0x64u}) EXPECT_FALSE(IsPseudoConsoleHandle(v)) << v;
}

}  // namespace
}  // namespace quayshell
