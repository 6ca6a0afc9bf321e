// Git Bash, started in the launcher's own console.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "nomadkit/error.h"

namespace quayshell {

// A started shell process; waits for nothing on destruction.
class Shell {
 public:
  Shell() = default;

  // Starts program with cmdline passed on verbatim (nothing added, no program
  // name put in front), in folder dir, with the launcher's standard handles,
  // console and current environment (console_plan.h says how on Windows, and
  // when no shell can start: without a console, on a window station no one
  // sees), through the frame's one program starter (nomadkit/proc/start.h):
  // a folder too long to be a working folder, or a program path too long to
  // start, fails the start unless its short name fits. The shell gets the
  // system's normal Ctrl+C handling, whatever this process inherited. A
  // failure reads "fork/exec <program>: <message>".
  //
  // From the start until Wait returns (or the Shell is destroyed), Ctrl+C and
  // Ctrl+Break do not end the launcher: the shell shares the console, gets
  // them too and handles them itself (nomadkit/console/interrupt.h).
  static nomadkit::Result<Shell> Start(std::string_view program, std::string_view cmdline,
                                       std::string_view dir);

  // Waits until the shell has ended; its exit status is not looked at.
  nomadkit::Error Wait();

 private:
  struct Process;  // the started process; defined by each platform
  struct ProcessDeleter {
    void operator()(Process* process) const;
  };
  std::unique_ptr<Process, ProcessDeleter> process_;  // null before Start
};

}  // namespace quayshell
