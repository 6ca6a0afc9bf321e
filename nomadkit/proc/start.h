// Starting a child process: the one place where the frame and the programs
// built on it create a process. Cmd (exec.h) starts a command with pipes of
// its own; the launcher starts the interactive shell on its console. Both go
// through StartProcess, so that what every start needs is done once:
//
//   - a program path past MAX_PATH, or a working folder too deep for Windows,
//     starts under its short (8.3) name where the volume keeps one
//     (sys/workdir.h), else the start fails with a text that names the path
//     and the limit;
//   - only the standard handles handed over reach the child, never another
//     handle this process happens to hold as inheritable
//     (PROC_THREAD_ATTRIBUTE_HANDLE_LIST on Windows; on POSIX, close-from
//     where standard handles are given, while the shell, started with the
//     launcher's own, inherits its descriptors);
//   - the child gets this process's environment as it is now;
//   - a failure reads "<what>: <reason>", with the caller's what.
//
// The child inherits this process's DLL directory (sys/dll_search.h): where
// the launcher has taken the current folder out of its own search, it is out
// of the child's too, which no program relies on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "nomadkit/error.h"

namespace nomadkit::proc {

// A native handle (Windows HANDLE) or descriptor (POSIX), as a number.
using NativeHandle = std::intptr_t;

struct StartOptions {
  // How the failure of this start begins: "exec: \"docker-machine\"",
  // "fork/exec C:\...\bash.exe".
  std::string what;
  // The program file's path, resolved already (no search here).
  std::string program;
  // Windows: the command line, passed on verbatim (nothing put in front).
  // POSIX: split as Windows would (cmdline.h) into the arguments after the
  // program's own path, unless argv is given.
  std::string command_line;
  // POSIX only: the whole argument vector, argv[0] included.
  std::vector<std::string> argv;
  std::string working_dir;  // empty: this process's current folder

  // The child's standard input, output and error. With std_given false the
  // child takes them from the console it runs on (the shell on the launcher's
  // console); with it true, each handle with inherit set is handed over and
  // is the only thing the child inherits. A handle handed over without
  // inherit (a console pseudo-handle of Windows 7, which no handle list may
  // name) reaches the child through the console itself.
  bool std_given = false;
  std::array<NativeHandle, 3> std_handles{};
  std::array<bool, 3> inherit{};

  bool hide_window = false;  // Windows: SW_HIDE for the child's first window
  bool new_console = false;  // Windows: a console of the child's own

  // Windows: a job object the child joins before it runs, so that what it
  // starts can be ended with it. Where this process's own job lets it join
  // no second one (Windows 7) the child is started again outside that job
  // when the job allows breaking away, else it runs in no job of ours.
  // POSIX: any non-zero value makes the child lead a process group of its
  // own, which what it starts joins.
  NativeHandle job = 0;
};

// A started child, owning its process handle (Windows) or ID (POSIX).
class Process {
 public:
  Process() = default;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();  // closes the handle; never waits, never ends the child

  bool valid() const { return native_ != kNone; }
  NativeHandle native() const { return native_; }  // HANDLE or pid
  bool in_job() const { return in_job_; }          // joined StartOptions::job

 private:
  friend Result<Process> StartProcess(const StartOptions& options);
  static constexpr NativeHandle kNone = 0;
  NativeHandle native_ = kNone;
  bool in_job_ = false;
};

// Starts the child described by options. Nothing is waited for.
Result<Process> StartProcess(const StartOptions& options);

}  // namespace nomadkit::proc
