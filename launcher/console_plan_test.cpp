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
  ConsoleUse console;
  bool new_console;
  bool use_std_handles;
  std::array<bool, 3> listed;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class ShellStartPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ShellStartPlanTest, ListsNoConsoleHandleAndGivesAConsoleWhereNoneIsSeen) {
  const PlanCase& c = GetParam();
  ShellStartPlan plan = PlanShellStart(c.handles, c.console, true);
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

constexpr ConsoleUse kWindow = ConsoleUse::kSeen, kHidden = ConsoleUse::kUnseen,
                     kNoConsole = ConsoleUse::kNone;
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
        // No console anyone uses: one of the launcher's own no one sees
        // (CREATE_NO_WINDOW, SW_HIDE) or none at all (a scheduler,
        // DETACHED_PROCESS).
        PlanCase{"InvisibleConsole", {Console(0x50), Console(0x54), Console(0x58)}, kHidden,
                 true, false, kNothing},
        PlanCase{"InvisibleWindows7Console", {Pseudo(0x3), Pseudo(0x7), Pseudo(0xB)}, kHidden,
                 true, false, kNothing},
        PlanCase{"HiddenOutputToAFile", {Console(0x50), Redirected(0x64), Console(0x58)}, kHidden,
                 true, false, kNothing},
        PlanCase{"Detached", {kNone, kNone, kNone}, kNoConsole, true, false, kNothing},
        PlanCase{"DetachedOutputToAFile", {kNone, Redirected(0x68), Redirected(0x68)}, kNoConsole,
                 true, false, kNothing},
        // Everything redirected needs no window: the shell talks to those.
        PlanCase{"DetachedAllRedirected", {Redirected(0x64), Redirected(0x68), Redirected(0x6C)},
                 kNoConsole, false, true, kAll},
        PlanCase{"HiddenAllRedirected", {Redirected(0x64), Redirected(0x68), Redirected(0x6C)},
                 kHidden, false, true, kAll}),
    [](const auto& info) { return std::string(info.param.name); });

// On a window station no one sees, a launcher without a console anyone uses
// (none, or a hidden one of its own alone: a task that runs whether the user
// is logged on or not) would give an interactive shell a new console no one
// can type into: it is refused. A console someone uses there (OpenSSH's
// sessions: a pseudo-console, or ssh-shellhost's hidden one it shares) lets
// the shell start as anywhere; so do handles that are all redirected, for
// the shell talks to those.
TEST(InvisibleWindowStationTest, RefusesOnlyAnInteractiveShellNoOneCanTypeInto) {
  struct Case {
    const char* name;
    std::array<StdHandleFacts, 3> handles;
    ConsoleUse console;
    bool refused;
  } cases[] = {
      {"ConsoleWindow", {Console(0x50), Console(0x54), Console(0x58)}, kWindow, false},
      {"Windows7Console", {Pseudo(0x3), Pseudo(0x7), Pseudo(0xB)}, kWindow, false},
      {"HiddenConsoleOfItsOwn", {Console(0x50), Console(0x54), Console(0x58)}, kHidden, true},
      {"HiddenAllRedirected", {Redirected(0x64), Redirected(0x68), Redirected(0x6C)}, kHidden, false},
      {"Detached", {kNone, kNone, kNone}, kNoConsole, true},
      {"DetachedOutputToAFile", {kNone, Redirected(0x64), kNone}, kNoConsole, true},
      {"InputMissing", {kNone, Redirected(0x68), Redirected(0x6C)}, kNoConsole, true},
      {"AllRedirected", {Redirected(0x64), Redirected(0x68), Redirected(0x6C)}, kNoConsole, false},
  };
  for (const Case& c : cases) {
    ShellStartPlan plan = PlanShellStart(c.handles, c.console, false);
    EXPECT_EQ(plan.refused, c.refused) << c.name;
    if (!c.refused) {
      ShellStartPlan seen = PlanShellStart(c.handles, c.console, true);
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
    const ShellStartPlan seen = PlanShellStart(sets[i], ConsoleUse::kSeen, true);
    bool differs = false;
    for (ConsoleUse use : {ConsoleUse::kNone, ConsoleUse::kUnseen, ConsoleUse::kSeen}) {
      for (bool station : {false, true}) {
        differs = differs || !same(PlanShellStart(sets[i], use, station), seen);
      }
    }
    EXPECT_EQ(WindowFactsMatter(sets[i]), differs) << "handle set " << i;
  }
}

// Who uses the console, from the facts Windows gives: a hidden console is as
// good as none only while the launcher is alone on it; another process on it
// (a terminal's agent behind its hidden console, the shell the launcher was
// started from) or a pseudo-console's window means the user types into it.
TEST(ConsoleUseTest, HiddenCountsAsUnseenOnlyWhenTheLauncherIsAlone) {
  constexpr ConsoleWindowFacts kVisible{true, true, false}, kHiddenWindow{true, false, false},
      kPseudo{true, false, true}, kNoWindow{false, false, false};
  struct Case {
    const char* name;
    ConsoleFacts console;
    ConsoleUse use;
  } cases[] = {
      {"VisibleAlone", {1, kVisible}, ConsoleUse::kSeen},
      {"HiddenAlone", {1, kHiddenWindow}, ConsoleUse::kUnseen},
      {"HiddenSharedWithATerminalAgent", {2, kHiddenWindow}, ConsoleUse::kSeen},
      {"HiddenSharedByMany", {5, kHiddenWindow}, ConsoleUse::kSeen},
      {"PseudoConsoleAlone", {1, kPseudo}, ConsoleUse::kSeen},
      {"PseudoConsoleShared", {3, kPseudo}, ConsoleUse::kSeen},
      {"WindowlessConsoleAlone", {1, kNoWindow}, ConsoleUse::kUnseen},
      {"WindowlessConsoleShared", {2, kNoWindow}, ConsoleUse::kSeen},
      // The count failed: the window decides.
      {"CountFailedVisible", {0, kVisible}, ConsoleUse::kSeen},
      {"CountFailedHidden", {0, kHiddenWindow}, ConsoleUse::kUnseen},
      {"NoConsole", {0, kNoWindow}, ConsoleUse::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsoleUseOf(c.console), c.use) << c.name;
}

// The whole decision for an interactive shell, from the facts to the plan:
// where the shell runs, and that an SSH session is never refused.
TEST(ConsoleUseTest, ShellStaysOnAConsoleSomeoneUses) {
  constexpr ConsoleWindowFacts kHiddenWindow{true, false, false}, kPseudo{true, false, true},
      kNoWindow{false, false, false};
  const std::array<StdHandleFacts, 3> console = {Console(0x50), Console(0x54), Console(0x58)};
  struct Case {
    const char* name;
    ConsoleFacts facts;
    bool station_visible;
    bool new_console;
    bool refused;
  } cases[] = {
      {"WinptyOrConEmuTab", {2, kHiddenWindow}, true, false, false},
      {"HiddenByAScript", {1, kHiddenWindow}, true, true, false},
      {"SshWithConPty", {1, kPseudo}, false, false, false},
      {"SshWithShellHost", {2, kHiddenWindow}, false, false, false},
      {"ServiceWithoutConsole", {0, kNoWindow}, false, false, true},
      {"DetachedOnTheDesktop", {0, kNoWindow}, true, true, false},
  };
  for (const Case& c : cases) {
    const ShellStartPlan plan = PlanShellStart(console, ConsoleUseOf(c.facts), c.station_visible);
    EXPECT_EQ(plan.refused, c.refused) << c.name;
    if (!c.refused) {
      EXPECT_EQ(plan.new_console, c.new_console) << c.name;
    }
    EXPECT_FALSE(plan.use_std_handles) << c.name;
  }
  // The window is asked about only where the count leaves it open.
  EXPECT_TRUE(ConsoleWindowMatters(0));
  EXPECT_TRUE(ConsoleWindowMatters(1));
  EXPECT_FALSE(ConsoleWindowMatters(2));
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
  ShellStartPlan plan = PlanShellStart(facts, ConsoleUse::kSeen, true);
  EXPECT_FALSE(plan.use_std_handles);
  EXPECT_EQ(plan.listed, kNothing);
}

TEST(PseudoConsoleHandleTest, LowBitsTellThem) {
  for (std::uintptr_t v : {0x3u, 0x7u, 0xBu, 0x13u}) EXPECT_TRUE(IsPseudoConsoleHandle(v)) << v;
  for (std::uintptr_t v : {0x0u, 0x4u, 0x50u, 0x64u}) EXPECT_FALSE(IsPseudoConsoleHandle(v)) << v;
}

}  // namespace
}  // namespace quayshell
