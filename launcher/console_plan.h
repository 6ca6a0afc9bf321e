// How the shell gets its console and standard handles, decided from facts
// about the launcher's own: which standard handles are console handles, and
// whether anyone can see the launcher's console.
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

struct ShellStartPlan {
  // Give the shell a console of its own (CREATE_NEW_CONSOLE) and none of the
  // launcher's handles.
  bool new_console = false;
  // STARTF_USESTDHANDLES with the launcher's three handles.
  bool use_std_handles = false;
  // The handles listed in PROC_THREAD_ATTRIBUTE_HANDLE_LIST, by position;
  // bInheritHandles is TRUE exactly when one is listed.
  std::array<bool, 3> listed{};
};

// A console handle of the old kind: its two low bits are set, where those of
// a kernel handle are clear.
constexpr bool IsPseudoConsoleHandle(std::uintptr_t value) { return (value & 3) == 3; }

// has_console_window: the launcher's console has a window (GetConsoleWindow).
// Without one (started detached, by a scheduler, or with CREATE_NO_WINDOW)
// the shell gets a new console, so that the user can type into it, unless
// all three standard handles are redirected: then the shell talks to those
// and needs no window.
ShellStartPlan PlanShellStart(const std::array<StdHandleFacts, 3>& handles,
                              bool has_console_window);

}  // namespace quayshell
