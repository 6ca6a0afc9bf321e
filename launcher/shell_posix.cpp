#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "launcher/shell.h"
#include "nomadkit/console/interrupt.h"
#include "nomadkit/proc/cmdline.h"
#include "nomadkit/sys/file_actions_posix.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/syserr.h"

extern char** environ;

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
  std::string path = nomadkit::sys::NativePath(program);
  // The shell gets its arguments as Windows would split the command line.
  std::vector<std::string> args = nomadkit::proc::SplitCommandLine(cmdline);
  for (auto& a : args) a = nomadkit::sys::NativePath(a);
  args.insert(args.begin(), path);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  nomadkit::sys::FileActions actions;
  std::string wd = nomadkit::sys::NativePath(dir);
  if (!wd.empty()) posix_spawn_file_actions_addchdir_np(actions.get(), wd.c_str());
  std::unique_ptr<Process, ProcessDeleter> process(new Process);
  int rc = posix_spawn(&process->pid, path.c_str(), actions.get(), nullptr, argv.data(), environ);
  if (rc != 0) {
    return {{}, Error("fork/exec " + std::string(program) + ": " +
                      nomadkit::sys::SystemMessage(static_cast<std::uint32_t>(rc)))};
  }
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
