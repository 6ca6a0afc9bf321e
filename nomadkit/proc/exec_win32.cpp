// Cmd on Windows: the program resolved here and started by StartProcess
// (start.h) with standard input from NUL and two pipes drained by threads of
// their own.
//
// With a time limit the limit bounds the whole call: the program and what it
// starts run in a job object that is ended at the limit, and the pipes are
// read with overlapped I/O, so that a process the program leaves running with
// its standard handles cannot keep the call waiting past the limit either.

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "nomadkit/proc/cmdline.h"
#include "nomadkit/proc/exec.h"
#include "nomadkit/proc/lookpath.h"
#include "nomadkit/proc/start.h"
#include "nomadkit/sys/env.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/handle_win32.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/wide.h"
#include "nomadkit/sys/workdir.h"

namespace nomadkit::proc::detail {

namespace {

Error StartError(std::string_view command, std::uint32_t code) {
  return sys::OpError(CommandWhat(command), code);
}

// The program file for command, as an absolute path. PATH and PATHEXT are
// read as they are now, from the process environment.
Result<std::wstring> Resolve(const std::string& command) {
  std::vector<std::string> candidates =
      ProgramCandidates(command, sys::GetEnv("PATH").value_or(""),
                        sys::GetEnv("PATHEXT").value_or(""), PathStyle::kWindows);
  for (const std::string& candidate : candidates) {
    auto [full, ferr] = sys::Abs(candidate);
    const std::string& path = ferr ? candidate : full;
    // A path past MAX_PATH is asked about under the \\?\ form (which takes
    // it as it is, so only the full, clean one): a program in a folder that
    // deep is still found, and then started under its short name (start.h).
    auto [info, err] = sys::Stat(sys::CheckProgramPath(path) ? sys::ExtendedLengthPath(path) : path);
    if (err || info.is_dir) continue;
    auto [wide, werr] = sys::Widen(path);
    if (!werr) return {std::move(wide), {}};
  }
  if (!command.empty() && HasPathSeparator(command, PathStyle::kWindows)) {
    return {{}, StartError(command, ERROR_FILE_NOT_FOUND)};
  }
  return {{}, NotFoundError(command)};
}

std::wstring SystemCmdExe() { return sys::Widen(sys::SystemFolder() + "\\cmd.exe").value; }

// A pipe whose reading end, this process's, is opened for overlapped I/O so
// that a read can be given up; the writing end is an ordinary handle, which
// the child gets a copy of. CreatePipe makes no overlapped ends, so this is a
// named pipe of a single instance under a name no one else uses, refusing
// clients on other machines.
bool CreateOutputPipe(sys::ScopedHandle* read, sys::ScopedHandle* write) {
  static std::atomic<unsigned long> serial{0};
  const std::wstring name = L"\\\\.\\pipe\\nomadkit-out-" + sys::WideDecimal(GetCurrentProcessId()) +
                            L"-" + sys::WideDecimal(++serial) + L"-" +
                            sys::WideDecimal(GetTickCount64());
  *read = sys::ScopedHandle(CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
      64 * 1024, 0, nullptr));
  if (!read->valid()) return false;
  *write = sys::ScopedHandle(
      CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  return write->valid();
}

// No deadline.
constexpr ULONGLONG kNoDeadline = 0;

// Milliseconds left until deadline (GetTickCount64), INFINITE for none.
DWORD Remaining(ULONGLONG deadline) {
  if (deadline == kNoDeadline) return INFINITE;
  const ULONGLONG now = GetTickCount64();
  if (now >= deadline) return 0;
  const ULONGLONG left = deadline - now;
  return left >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(left);
}

// One overlapped read of up to size bytes; the number read, or -1 when the
// pipe has ended (every writer gone) or the read failed. Gives the read up
// once deadline has passed, with 0 when nothing came.
long long ReadSome(HANDLE pipe, HANDLE event, char* buf, DWORD size, ULONGLONG deadline) {
  OVERLAPPED ov{};
  ov.hEvent = event;
  DWORD n = 0;
  if (!ReadFile(pipe, buf, size, nullptr, &ov)) {
    if (GetLastError() != ERROR_IO_PENDING) return -1;  // ERROR_BROKEN_PIPE: all writers gone
    if (WaitForSingleObject(event, Remaining(deadline)) != WAIT_OBJECT_0) CancelIoEx(pipe, &ov);
  }
  // Waits for the read's end, cancelled or not: buf is in use until then.
  if (GetOverlappedResult(pipe, &ov, &n, TRUE)) return n;
  return GetLastError() == ERROR_OPERATION_ABORTED ? 0 : -1;
}

// Reads the pipe to its end into out. With a deadline, what the pipe holds
// when it passes is still read, and then no more: a process that outlives
// the program and keeps writing, or keeps the pipe open, cannot hold the
// reader, whatever it writes after that moment.
void Drain(HANDLE pipe, ULONGLONG deadline, std::string* out) {
  sys::ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event.valid()) return;
  char buf[64 * 1024];
  while (deadline == kNoDeadline || GetTickCount64() < deadline) {
    long long n = ReadSome(pipe, event.get(), buf, sizeof buf, deadline);
    if (n < 0) return;
    out->append(buf, static_cast<std::size_t>(n));
  }
  // What the pipe holds at this moment, counted once: at most its buffer.
  DWORD left = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &left, nullptr)) return;
  while (left > 0) {
    long long n = ReadSome(pipe, event.get(), buf, left < sizeof buf ? left : sizeof buf, deadline);
    if (n <= 0) return;
    out->append(buf, static_cast<std::size_t>(n));
    left -= static_cast<DWORD>(n);
  }
}

// A job object that ends every process in it when it is closed, so that what
// the program starts ends with it; null when none can be made.
sys::ScopedHandle KillOnCloseJob() {
  sys::ScopedHandle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job.valid() &&
      !SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    job.Close();
  }
  return job;
}

}  // namespace

Error Run(const CmdOptions& options, CmdResult* result) {
  auto [program, resolve_err] = Resolve(options.Command);
  if (resolve_err) return resolve_err;
  const std::string resolved = sys::Narrow(program);

  // A batch file runs through cmd.exe, which reparses its command line: it
  // gets a command line of its own in which no argument can act as syntax.
  Result<std::string> line;
  if (IsBatchFile(resolved)) {
    program = SystemCmdExe();
    line = BatchCommandLine(resolved, options.Args);
  } else if (IsCmdExe(resolved)) {
    line = CmdExeCommandLine(options.Command, options.Args);
  } else {
    line = {JoinCommandLine(options.Command, options.Args), {}};
  }
  if (line.err) return line.err;

  sys::ScopedHandle out_read, out_write, err_read, err_write;
  if (!CreateOutputPipe(&out_read, &out_write) || !CreateOutputPipe(&err_read, &err_write)) {
    return sys::OpError("pipe", sys::LastErrorCode());
  }
  sys::ScopedHandle null_in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
  if (!null_in.valid()) return sys::PathError("open", "NUL", sys::LastErrorCode());

  // With a time limit the program joins a job object before it runs, so
  // that what it starts can be ended with it; the job also ends them all
  // should this process end first (Ctrl+C).
  const bool limited = options.TimeLimit.count() > 0;
  const ULONGLONG deadline =
      limited ? GetTickCount64() + static_cast<ULONGLONG>(options.TimeLimit.count()) : kNoDeadline;
  sys::ScopedHandle job;
  if (limited) job = KillOnCloseJob();

  // No console flags: a console program shares this process's console.
  StartOptions start;
  start.what = CommandWhat(options.Command);
  start.program = sys::Narrow(program);
  start.command_line = std::move(line.value);
  start.working_dir = options.WorkingDir;
  start.std_given = true;
  start.std_handles = {reinterpret_cast<NativeHandle>(null_in.get()),
                       reinterpret_cast<NativeHandle>(out_write.get()),
                       reinterpret_cast<NativeHandle>(err_write.get())};
  start.inherit = {true, true, true};
  start.hide_window = options.HideWindow;
  start.job = reinterpret_cast<NativeHandle>(job.get());
  auto [child, start_err] = StartProcess(start);
  // The child holds its own copies now; the pipes end when the child's go.
  null_in.Close();
  out_write.Close();
  err_write.Close();
  if (start_err) return start_err;
  HANDLE process = reinterpret_cast<HANDLE>(child.native());

  std::string raw_out, raw_err;
  std::thread out_drain(Drain, out_read.get(), deadline, &raw_out);
  std::thread err_drain(Drain, err_read.get(), deadline, &raw_err);

  Error err;
  DWORD waited = WaitForSingleObject(process, Remaining(deadline));
  if (waited == WAIT_TIMEOUT) {
    if (child.in_job()) TerminateJobObject(job.get(), 1);
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    err = TimeLimitError(options);
  } else if (waited == WAIT_FAILED) {
    err = sys::OpError("wait", sys::LastErrorCode());
  }
  // Bounded by the deadline too: at the limit the drains take what the pipes
  // hold and stop. What the program left running is ended then as well.
  out_drain.join();
  err_drain.join();
  if (child.in_job()) TerminateJobObject(job.get(), 1);
  result->Stdout = std::move(raw_out);
  result->Stderr = std::move(raw_err);
  if (err) return err;

  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return sys::OpError("wait", sys::LastErrorCode());
  result->ExitCode = code;
  return {};
}

}  // namespace nomadkit::proc::detail
