// Cmd on POSIX: posix_spawn with the program resolved here on PATH, standard
// input from /dev/null and two pipes drained by threads of their own. The
// child keeps only the three standard descriptors set up for it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "nomadkit/proc/exec.h"
#include "nomadkit/proc/lookpath.h"
#include "nomadkit/sys/env.h"
#include "nomadkit/sys/fd_posix.h"
#include "nomadkit/sys/file_actions_posix.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/syserr.h"

extern char** environ;

namespace nomadkit::proc::detail {

namespace {

Error StartError(std::string_view command, int code) {
  return sys::OpError("exec: \"" + std::string(command) + "\"", static_cast<std::uint32_t>(code));
}

// 0 when path is an executable regular file, else why not.
int CheckProgram(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return EACCES;
  return 0;
}

// The program file for command, as an absolute path (the child changes
// folder before it runs the program).
Result<std::string> Resolve(const std::string& command) {
  std::vector<std::string> candidates =
      ProgramCandidates(command, sys::GetEnv("PATH").value_or(""), "", PathStyle::kPosix);
  const bool is_path = !command.empty() && HasPathSeparator(command, PathStyle::kPosix);
  for (const std::string& candidate : candidates) {
    int why = CheckProgram(candidate);
    if (why == 0) {
      if (candidate[0] == '/') return {candidate, {}};
      auto [cwd, err] = sys::Getwd();
      if (err) return {{}, err};
      return {cwd + "/" + candidate, {}};
    }
    if (is_path) return {{}, StartError(command, why)};
  }
  return {{}, NotFoundError(command)};
}

void Drain(int fd, std::string* out) {
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out->append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return;
    }
  }
}

}  // namespace

Error Run(const CmdOptions& options, CmdResult* result) {
  auto [program, resolve_err] = Resolve(options.Command);
  if (resolve_err) return resolve_err;

  int out_fds[2], err_fds[2];
  if (pipe2(out_fds, O_CLOEXEC) != 0) return sys::OpError("pipe", sys::LastErrorCode());
  sys::ScopedFd out_read(out_fds[0]), out_write(out_fds[1]);
  if (pipe2(err_fds, O_CLOEXEC) != 0) return sys::OpError("pipe", sys::LastErrorCode());
  sys::ScopedFd err_read(err_fds[0]), err_write(err_fds[1]);

  sys::FileActions actions;
  posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  // dup2 clears close-on-exec on the child's copies.
  posix_spawn_file_actions_adddup2(actions.get(), out_write.get(), 1);
  posix_spawn_file_actions_adddup2(actions.get(), err_write.get(), 2);
  // Nothing else this process holds reaches the program, inheritable or not.
  posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
  if (!options.WorkingDir.empty()) {
    posix_spawn_file_actions_addchdir_np(actions.get(), options.WorkingDir.c_str());
  }

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(options.Command.c_str()));
  for (const std::string& arg : options.Args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
  out_write.Close();
  err_write.Close();
  if (rc != 0) return StartError(options.Command, rc);

  std::string raw_out, raw_err;
  std::thread out_drain(Drain, out_read.get(), &raw_out);
  std::thread err_drain(Drain, err_read.get(), &raw_err);

  int status = 0;
  pid_t waited;
  bool stopped = false;
  if (options.TimeLimit.count() > 0) {
    // Polled: a child's end cannot be waited for with a time-out otherwise
    // without taking SIGCHLD from the rest of the process.
    const auto deadline = std::chrono::steady_clock::now() + options.TimeLimit;
    for (;;) {
      waited = waitpid(pid, &status, WNOHANG);
      if (waited != 0 && !(waited < 0 && errno == EINTR)) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid, SIGKILL);
        stopped = true;
        do {
          waited = waitpid(pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  } else {
    do {
      waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
  }
  Error err;
  if (waited < 0) err = sys::OpError("wait", sys::LastErrorCode());
  if (stopped) err = TimeLimitError(options);
  out_drain.join();
  err_drain.join();
  result->Stdout = std::move(raw_out);
  result->Stderr = std::move(raw_err);
  if (err) return err;

  if (WIFEXITED(status)) {
    result->ExitCode = static_cast<std::uint32_t>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    // The shell's convention for a program ended by a signal.
    result->ExitCode = 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  }
  return {};
}

}  // namespace nomadkit::proc::detail
