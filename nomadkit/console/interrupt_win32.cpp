#include <windows.h>

#include <atomic>

#include "nomadkit/console/exit_status.h"
#include "nomadkit/console/interrupt.h"

namespace nomadkit::console {
namespace {

// How many ChildTakesInterrupts live now.
std::atomic<int> children_taking{0};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    // A child that shares the console gets the same event: it is the child's
    // to handle, not a reason to leave it without its parent.
    if (children_taking.load() > 0) return TRUE;
    ExitProcess(kExitInterrupted);
  }
  return FALSE;  // close, log-off, shut-down: the system's default handling
}

}  // namespace

void ExitOnInterrupt() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

ChildTakesInterrupts::ChildTakesInterrupts() { ++children_taking; }

ChildTakesInterrupts::~ChildTakesInterrupts() { --children_taking; }

}  // namespace nomadkit::console
