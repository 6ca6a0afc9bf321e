// How the shell gets its console and standard handles, decided from facts
// about the launcher's own: which standard handles are console handles, who
// uses the launcher's console (ConsoleUse), and whether anyone can see
// windows at all on the launcher's window station.
//
// A console handle is never put in the list of handles the shell inherits:
// on Windows 7 and older console handles are pseudo-handles (0x3, 0x7, 0xB,
// ...), not kernel handles, and CreateProcessW refuses a handle list that
// names one (ERROR_NO_SYSTEM_RESOURCES). When every standard handle is a
// console handle the shell simply shares the launcher's console and takes its
// standard handles from it, which works on every version. Handles redirected
// to a pipe or a file are handed over explicitly and listed.
#pragma once

#include <array>
#include <cstdint>

namespace quayshell {

// One of the launcher's standard handles (input, output, error).
struct StdHandleFacts {
  std::uintptr_t value = 0;  // 0: the launcher has none
  bool is_console = false;   // a console input or screen buffer
};

// The launcher's console window, as Windows describes it.
struct ConsoleWindowFacts {
  bool exists = false;          // GetConsoleWindow is not null
  bool visible = false;         // IsWindowVisible
  // Its class is "PseudoConsoleWindow": the hidden stand-in window of a
  // pseudo-console (ConPTY, Windows 10 1809 and later: Windows Terminal,
  // VS Code, OpenSSH's sessions), whose console the user sees in the
  // terminal's own window.
  bool pseudo_console = false;
};

// The launcher's console as Windows describes it.
struct ConsoleFacts {
  // GetConsoleProcessList: the processes attached to the console, the
  // launcher included; 0 when it has no console (or the count failed).
  std::uint32_t processes = 0;
  ConsoleWindowFacts window;  // asked only where ConsoleWindowMatters
};

// Who uses the launcher's console.
enum class ConsoleUse {
  // None at all: started detached, with CREATE_NO_WINDOW's console-less
  // start, or by a scheduler without one.
  kNone,
  // One of the launcher's own that no one sees: its window is hidden
  // (SW_HIDE from a script or a scheduled task) and the launcher is the only
  // process on it.
  kUnseen,
  // One someone uses: its window is visible; or it is a pseudo-console's;
  // or another process shares it: the terminal that runs a hidden console
  // for its tab (winpty in Git Bash, ConEmu and Cmder, Console2, the
  // terminals of editors before pseudo-consoles, OpenSSH's ssh-shellhost),
  // or the shell the launcher was started from.
  kSeen,
};

ConsoleUse ConsoleUseOf(const ConsoleFacts& console);

// Whether ConsoleUseOf needs the window's visibility and class, which take
// user32 to ask: not when another process shares the console.
bool ConsoleWindowMatters(std::uint32_t processes);

struct ShellStartPlan {
  // No shell can start: it would be interactive (not every standard handle
  // is redirected), the launcher has no console anyone uses (none, or a
  // hidden one of its own alone: ConsoleUse::kUnseen), and its window
  // station is one no one can see (a service, or a task that runs whether
  // the user is logged on or not), where a new console would wait for input
  // that no one can type. The start fails with kInvisibleStationError.
  bool refused = false;
  // Give the shell a console of its own (CREATE_NEW_CONSOLE) and none of the
  // launcher's handles.
  bool new_console = false;
  // STARTF_USESTDHANDLES with the launcher's three handles.
  bool use_std_handles = false;
  // The handles listed in PROC_THREAD_ATTRIBUTE_HANDLE_LIST, by position;
  // bInheritHandles is TRUE exactly when one is listed.
  std::array<bool, 3> listed{};
};

inline constexpr const char* kInvisibleStationError =
    "no one can see this window station (a service, or a task that runs whether the user is "
    "logged on or not): an interactive shell would wait for input that no one can type";

// A console handle of the old kind (Windows 7 and older): its two low bits
// are set, where those of a kernel handle are clear.
constexpr bool IsPseudoConsoleHandle(std::uintptr_t value) { return (value & 3) == 3; }

// Whether a standard handle is a console handle. console_mode_read:
// GetConsoleMode succeeded on it, which needs read access; a console output
// handle opened write-only (CONOUT$ with GENERIC_WRITE alone) fails it, and
// on Windows 7 is told by its value alone, as a pseudo-handle.
constexpr bool IsConsoleHandle(std::uintptr_t value, bool console_mode_read) {
  return value != 0 && (console_mode_read || IsPseudoConsoleHandle(value));
}

// Whether the shell's start depends on the console at all: not when all
// three standard handles are redirected, for the shell then talks to those
// and needs no console. Asking Windows about the window or the window
// station takes user32, which costs a process the larger part of its start;
// the launcher asks only when this is true, and about the window station
// only when the launcher has no console anyone uses.
bool WindowFactsMatter(const std::array<StdHandleFacts, 3>& handles);

// console: ConsoleUseOf. The shell shares a console someone uses; where no
// one does (none, or a hidden one of the launcher's alone) it gets a new
// console, so that the user can type into it, unless all three standard
// handles are redirected: then the shell talks to those and needs no
// window. window_station_visible: the process's window station has
// WSF_VISIBLE (true when that could not be read); it matters only to a
// launcher without a console anyone uses.
ShellStartPlan PlanShellStart(const std::array<StdHandleFacts, 3>& handles, ConsoleUse console,
                              bool window_station_visible);

}  // namespace quayshell
