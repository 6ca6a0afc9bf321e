#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "launcher/shell.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/syserr.h"

extern char** environ;

namespace quayshell {

using nomadkit::Error;
using nomadkit::Result;

namespace {

// Splits a command line the way the shell's own command line would be read
// on Windows, for the common cases: blanks separate, double quotes group.
std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::string cur;
  bool in_arg = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_arg = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_arg) args.push_back(cur);
      cur.clear();
      in_arg = false;
    } else {
      cur += c;
      in_arg = true;
    }
  }
  if (in_arg) args.push_back(cur);
  return args;
}

void OnInterrupt(int) { _exit(2); }

}  // namespace

void ExitOnInterrupt() {
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
}

Shell::~Shell() = default;

Shell::Shell(Shell&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }

Shell& Shell::operator=(Shell&& other) noexcept {
  pid_ = other.pid_;
  other.pid_ = -1;
  return *this;
}

Result<Shell> Shell::Start(std::string_view program, std::string_view cmdline, std::string_view dir) {
  std::string path = nomadkit::sys::NativePath(program);
  std::vector<std::string> args = SplitCommandLine(cmdline);
  for (auto& a : args) a = nomadkit::sys::NativePath(a);
  args.insert(args.begin(), path);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string wd = nomadkit::sys::NativePath(dir);
  if (!wd.empty()) posix_spawn_file_actions_addchdir_np(&actions, wd.c_str());
  pid_t pid = -1;
  int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return {{}, Error("fork/exec " + std::string(program) + ": " +
                      nomadkit::sys::SystemMessage(static_cast<std::uint32_t>(rc)))};
  }
  Shell shell;
  shell.pid_ = pid;
  return {std::move(shell), {}};
}

Error Shell::Wait() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return nomadkit::sys::OpError("wait", nomadkit::sys::LastErrorCode());
  }
  pid_ = -1;
  return {};
}

}  // namespace quayshell
