// Git Bash, started in the launcher's own console.
#pragma once

#include <string>
#include <string_view>

#include "nomadkit/error.h"

namespace quayshell {

// A started shell process; waits for nothing on destruction.
class Shell {
 public:
  Shell() = default;
  ~Shell();
  Shell(Shell&& other) noexcept;
  Shell& operator=(Shell&& other) noexcept;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Starts program with cmdline passed on verbatim (nothing added, no program
  // name put in front), in folder dir, with the launcher's standard handles,
  // console and current environment. A failure reads
  // "fork/exec <program>: <system message>".
  static nomadkit::Result<Shell> Start(std::string_view program, std::string_view cmdline,
                                       std::string_view dir);

  // Waits until the shell has ended; its exit status is not looked at.
  nomadkit::Error Wait();

 private:
#ifdef _WIN32
  void* process_ = nullptr;  // HANDLE
#else
  int pid_ = -1;
#endif
};

// Ctrl+C and Ctrl+Break (SIGINT elsewhere) end the process at once with
// status 2: no log entry, nothing more runs. Closing the console, logging off
// and shutting down keep the system's default handling.
void ExitOnInterrupt();

}  // namespace quayshell
