// Cmd on POSIX: the program resolved here on PATH and started by
// StartProcess (start.h) with standard input from /dev/null and two pipes
// drained by threads of their own. The child keeps only the three standard
// descriptors set up for it.
//
// With a time limit the limit bounds the whole call: the program runs in a
// process group of its own, which is ended at the limit, and the pipes are
// read only until the limit, so that a process the program leaves running
// with its standard descriptors cannot keep the call waiting past it.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "nomadkit/proc/exec.h"
#include "nomadkit/proc/lookpath.h"
#include "nomadkit/proc/start.h"
#include "nomadkit/sys/env.h"
#include "nomadkit/sys/fd_posix.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/syserr.h"

namespace nomadkit::proc::detail {

namespace {

Error StartError(std::string_view command, int code) {
  return sys::OpError(CommandWhat(command), static_cast<std::uint32_t>(code));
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

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline for poll(), -1 for none.
int Remaining(const std::optional<Clock::time_point>& deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 1000 * 1000 ? 1000 * 1000 : static_cast<int>(left);
}

// Reads the pipe to its end into out. With a deadline, what the pipe holds
// when it passes is still read, and then no more: a process that outlives
// the program and keeps writing, or keeps the pipe open, cannot hold the
// reader, whatever it writes after that moment.
void Drain(int fd, std::optional<Clock::time_point> deadline, std::string* out) {
  char buf[64 * 1024];
  // A pipe that always has something (a writer that never pauses) keeps poll
  // from ever timing out: the deadline is checked before each read too.
  while (!deadline || Clock::now() < *deadline) {
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, Remaining(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) break;  // the deadline has passed
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out->append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return;
    }
  }
  // What the pipe holds at this moment, counted once: at most its buffer.
  int held = 0;
  if (ioctl(fd, FIONREAD, &held) != 0) return;
  std::size_t left = held > 0 ? static_cast<std::size_t>(held) : 0;
  while (left > 0) {
    ssize_t n = read(fd, buf, left < sizeof buf ? left : sizeof buf);
    if (n <= 0 && !(n < 0 && errno == EINTR)) return;
    if (n > 0) {
      out->append(buf, static_cast<std::size_t>(n));
      left -= static_cast<std::size_t>(n);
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

  sys::ScopedFd null_in(open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (null_in.get() < 0) return sys::PathError("open", "/dev/null", sys::LastErrorCode());

  // With a time limit the program leads a process group of its own, which
  // what it starts joins unless it leaves it, so that they end together.
  const bool limited = options.TimeLimit.count() > 0;
  std::optional<Clock::time_point> deadline;
  if (limited) deadline = Clock::now() + options.TimeLimit;

  StartOptions start;
  start.what = CommandWhat(options.Command);
  start.program = program;
  start.argv.push_back(options.Command);
  start.argv.insert(start.argv.end(), options.Args.begin(), options.Args.end());
  start.working_dir = options.WorkingDir;
  start.std_given = true;
  start.std_handles = {null_in.get(), out_write.get(), err_write.get()};
  start.inherit = {true, true, true};
  start.job = limited ? 1 : 0;
  auto [child, start_err] = StartProcess(start);
  null_in.Close();
  out_write.Close();
  err_write.Close();
  if (start_err) return start_err;
  const auto pid = static_cast<pid_t>(child.native());

  std::string raw_out, raw_err;
  std::thread out_drain(Drain, out_read.get(), deadline, &raw_out);
  std::thread err_drain(Drain, err_read.get(), deadline, &raw_err);

  int status = 0;
  pid_t waited;
  bool stopped = false;
  if (limited) {
    // Polled: a child's end cannot be waited for with a time-out otherwise
    // without taking SIGCHLD from the rest of the process. The ended program
    // is left unreaped (WNOWAIT) until its group has been ended below: while
    // it is a zombie, its process and group ID cannot be taken by another.
    for (;;) {
      siginfo_t info{};
      int w = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 || info.si_pid == pid) break;
      if (Clock::now() >= *deadline) {
        kill(-pid, SIGKILL);
        stopped = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The drains end by the deadline too; then whatever of the group is left
  // (a process that held the pipes) is ended before the program is reaped.
  out_drain.join();
  err_drain.join();
  if (limited) kill(-pid, SIGKILL);
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  Error err;
  if (waited < 0) err = sys::OpError("wait", sys::LastErrorCode());
  if (stopped) err = TimeLimitError(options);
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
