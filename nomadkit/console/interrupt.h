// Ctrl+C and Ctrl+Break: the one handler of the frame's programs.
#pragma once

namespace nomadkit::console {

// From now on Ctrl+C and Ctrl+Break (SIGINT on POSIX systems) end the process
// at once with kExitInterrupted: no log entry is written and nothing more
// runs (no exit action, no destructor). The handler is the process's own, not
// an inherited "ignore", so the programs it starts still get the system's
// default handling. Closing the console window, logging off and shutting down
// keep the system's default handling, which ends the process too.
void ExitOnInterrupt();

// While one of these lives, Ctrl+C and Ctrl+Break do not end the process: a
// program that shares the console (the launcher's shell) gets the same event
// and handles it itself (bash stops the command in front). They may nest;
// when the last one goes, an interrupt ends the process again.
class ChildTakesInterrupts {
 public:
  ChildTakesInterrupts();
  ~ChildTakesInterrupts();
  ChildTakesInterrupts(const ChildTakesInterrupts&) = delete;
  ChildTakesInterrupts& operator=(const ChildTakesInterrupts&) = delete;
};

}  // namespace nomadkit::console
