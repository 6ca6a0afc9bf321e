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
  // console and current environment. A failure reads
  // "fork/exec <program>: <system message>".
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

// Ctrl+C and Ctrl+Break (SIGINT elsewhere) end the process at once with
// status 2: no log entry, nothing more runs. Closing the console, logging off
// and shutting down keep the system's default handling.
void ExitOnInterrupt();

}  // namespace quayshell
