// How the shell gets its console and standard handles, decided from facts
// about the launcher's own: which standard handles are console handles,
// whether anyone can see the launcher's console window, and whether anyone
// can see windows at all on the launcher's window station.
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
  // VS Code), whose console the user sees in the terminal's own window.
  bool pseudo_console = false;
};

// Whether anyone can see and type into the launcher's console: it has a
// window that is visible, or a pseudo-console's. A hidden window (SW_HIDE
// from a script or another launcher) counts as none.
bool ConsoleWindowSeen(const ConsoleWindowFacts& window);

struct ShellStartPlan {
  // No shell can start: it would be interactive (not every standard handle
  // is redirected) on a window station no one can see (a service, or a task
  // that runs whether the user is logged on or not), where it would wait for
  // input that no one can type. The start fails with kInvisibleStationError.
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

// Whether the shell's start depends on the console window and the window
// station at all: not when all three standard handles are redirected, for
// the shell then talks to those and needs no window. Asking Windows about
// either takes user32, which costs a process the larger part of its start;
// the launcher asks only when this is true.
bool WindowFactsMatter(const std::array<StdHandleFacts, 3>& handles);

// console_window_seen: ConsoleWindowSeen. Without a window anyone sees
// (started detached, by a scheduler, with CREATE_NO_WINDOW, or hidden) the
// shell gets a new console, so that the user can type into it, unless all
// three standard handles are redirected: then the shell talks to those and
// needs no window. window_station_visible: the process's window station has
// WSF_VISIBLE (true when that could not be read).
ShellStartPlan PlanShellStart(const std::array<StdHandleFacts, 3>& handles,
                              bool console_window_seen, bool window_station_visible);

}  // namespace quayshell
