// StartProcess on POSIX: the one call of posix_spawn.

#include <spawn.h>

#include <utility>
#include <vector>

#include "nomadkit/proc/cmdline.h"
#include "nomadkit/proc/start.h"
#include "nomadkit/sys/file_actions_posix.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/syserr.h"

extern char** environ;

namespace nomadkit::proc {

Process::Process(Process&& other) noexcept
    : native_(std::exchange(other.native_, kNone)), in_job_(other.in_job_) {}

Process& Process::operator=(Process&& other) noexcept {
  native_ = std::exchange(other.native_, kNone);
  in_job_ = other.in_job_;
  return *this;
}

Process::~Process() = default;

Result<Process> StartProcess(const StartOptions& options) {
  const std::string program = sys::NativePath(options.program);
  std::vector<std::string> args = options.argv;
  if (args.empty()) {
    // Split as Windows would split the command line, paths in this system's
    // form.
    args = SplitCommandLine(options.command_line);
    for (std::string& a : args) a = sys::NativePath(a);
    args.insert(args.begin(), program);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  sys::FileActions actions;
  if (options.std_given) {
    // dup2 clears close-on-exec on the child's copies.
    for (int fd = 0; fd < 3; ++fd) {
      const auto h = static_cast<int>(options.std_handles[static_cast<std::size_t>(fd)]);
      posix_spawn_file_actions_adddup2(actions.get(), h, fd);
    }
    // Nothing else this process holds reaches the child, inheritable or not.
    posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
  }
  const std::string dir = sys::NativePath(options.working_dir);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(actions.get(), dir.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (options.job != 0) {
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
  }
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), actions.get(), &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    return {{}, sys::OpError(options.what, static_cast<std::uint32_t>(rc))};
  }
  Process out;
  out.native_ = pid;
  out.in_job_ = options.job != 0;
  return {std::move(out), {}};
}

}  // namespace nomadkit::proc
