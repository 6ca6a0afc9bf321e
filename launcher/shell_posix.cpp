#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "launcher/shell.h"
#include "nomadkit/console/interrupt.h"
#include "nomadkit/proc/start.h"
#include "nomadkit/sys/syserr.h"

namespace quayshell {

using nomadkit::Error;
using nomadkit::Result;

// The shell gets the same SIGINT from the terminal and handles it itself:
// from just before it is started until it has ended, SIGINT is the shell's.
struct Shell::Process {
  nomadkit::console::ChildTakesInterrupts interrupts;
  pid_t pid = -1;
};

void Shell::ProcessDeleter::operator()(Process* process) const { delete process; }

Result<Shell> Shell::Start(std::string_view program, std::string_view cmdline, std::string_view dir) {
  // The shell gets its arguments as Windows would split the command line
  // and the terminal's descriptors as they are.
  nomadkit::proc::StartOptions start;
  start.what = "fork/exec " + std::string(program);
  start.program = std::string(program);
  start.command_line = std::string(cmdline);
  start.working_dir = std::string(dir);
  std::unique_ptr<Process, ProcessDeleter> process(new Process);
  auto [child, err] = nomadkit::proc::StartProcess(start);
  if (err) return {{}, err};
  process->pid = static_cast<pid_t>(child.native());
  Shell shell;
  shell.process_ = std::move(process);
  return {std::move(shell), {}};
}

Error Shell::Wait() {
  if (process_ == nullptr) return Error("wait: no process");
  int status = 0;
  Error err;
  while (waitpid(process_->pid, &status, 0) < 0) {
    if (errno != EINTR) {
      err = nomadkit::sys::OpError("wait", nomadkit::sys::LastErrorCode());
      break;
    }
  }
  process_.reset();  // the shell has ended: SIGINT ends the launcher again
  return err;
}

}  // namespace quayshell
