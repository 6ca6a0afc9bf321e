// Cmd on Windows: CreateProcessW with the program resolved here, standard
// input from NUL, two pipes drained by threads of their own, and only the
// three standard handles inherited (PROC_THREAD_ATTRIBUTE_HANDLE_LIST).

#include <windows.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "nomadkit/proc/cmdline.h"
#include "nomadkit/proc/exec.h"
#include "nomadkit/proc/lookpath.h"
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
  return sys::OpError("exec: \"" + std::string(command) + "\"", code);
}

// The program file for command, as an absolute path. PATH and PATHEXT are
// read as they are now, from the process environment.
Result<std::wstring> Resolve(const std::string& command) {
  std::vector<std::string> candidates =
      ProgramCandidates(command, sys::GetEnv("PATH").value_or(""),
                        sys::GetEnv("PATHEXT").value_or(""), PathStyle::kWindows);
  for (const std::string& candidate : candidates) {
    auto [info, err] = sys::Stat(candidate);
    if (err || info.is_dir) continue;
    auto [full, ferr] = sys::Abs(candidate);
    auto [wide, werr] = sys::Widen(ferr ? candidate : full);
    if (!werr) return {std::move(wide), {}};
  }
  if (!command.empty() && HasPathSeparator(command, PathStyle::kWindows)) {
    return {{}, StartError(command, ERROR_FILE_NOT_FOUND)};
  }
  return {{}, NotFoundError(command)};
}

std::wstring SystemCmdExe() {
  wchar_t dir[MAX_PATH];
  UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"C:\\Windows\\System32\\cmd.exe";
  return std::wstring(dir, n) + L"\\cmd.exe";
}

// Reads the pipe to its end into out.
void Drain(HANDLE pipe, std::string* out) {
  char buf[64 * 1024];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(pipe, buf, sizeof buf, &n, nullptr)) return;  // ERROR_BROKEN_PIPE: all writers gone
    out->append(buf, n);
  }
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
  auto [cmdline, line_err] = sys::Widen(line.value);
  if (line_err) return line_err;
  auto [usable_dir, long_err] = sys::WorkingFolder(options.WorkingDir);
  if (long_err) return Error("exec: \"" + options.Command + "\": " + long_err.message());
  auto [dir, dir_err] = sys::Widen(usable_dir);
  if (dir_err) return dir_err;

  // The parent's ends are not inheritable; the child's ends are, but reach
  // only this child through the handle list.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  sys::ScopedHandle out_read, out_write, err_read, err_write;
  if (!CreatePipe(out_read.out(), out_write.out(), &inherit, 0) ||
      !CreatePipe(err_read.out(), err_write.out(), &inherit, 0)) {
    return sys::OpError("pipe", sys::LastErrorCode());
  }
  SetHandleInformation(out_read.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read.get(), HANDLE_FLAG_INHERIT, 0);
  sys::ScopedHandle null_in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr));
  if (null_in.get() == nullptr) return sys::PathError("open", "NUL", sys::LastErrorCode());

  sys::InheritList handle_list;
  if (!handle_list.Init({null_in.get(), out_write.get(), err_write.get()})) {
    return sys::OpError("exec: \"" + options.Command + "\"", sys::LastErrorCode());
  }

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = null_in.get();
  si.StartupInfo.hStdOutput = out_write.get();
  si.StartupInfo.hStdError = err_write.get();
  if (options.HideWindow) {
    si.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
    si.StartupInfo.wShowWindow = SW_HIDE;
  }
  si.lpAttributeList = handle_list.list();

  // With a time limit the program starts suspended and joins a job object
  // before it runs, so that what it starts can be ended with it; the job
  // also ends them all should this process end first (Ctrl+C).
  const bool limited = options.TimeLimit.count() > 0;
  sys::ScopedHandle job;
  if (limited) {
    job = sys::ScopedHandle(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job.valid()) SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }

  PROCESS_INFORMATION pi{};
  // No console flags: a console program shares this process's console.
  // EXTENDED_STARTUPINFO_PRESENT only says that si carries the handle list.
  DWORD flags = CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;
  if (limited) flags |= CREATE_SUSPENDED;
  BOOL started = CreateProcessW(program.c_str(), cmdline.data(), nullptr, nullptr, TRUE, flags,
                                nullptr, dir.empty() ? nullptr : dir.c_str(), &si.StartupInfo, &pi);
  DWORD start_code = started ? 0 : GetLastError();
  // The child holds its own copies now; the pipes end when the child's go.
  null_in.Close();
  out_write.Close();
  err_write.Close();
  if (!started) return StartError(options.Command, start_code);
  sys::ScopedHandle process(pi.hProcess);
  // Joining can fail where this process's own job allows no nested job
  // (Windows 7); the time limit then ends the program alone.
  const bool in_job = limited && job.valid() && AssignProcessToJobObject(job.get(), process.get());
  if (limited) ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);

  std::string raw_out, raw_err;
  std::thread out_drain(Drain, out_read.get(), &raw_out);
  std::thread err_drain(Drain, err_read.get(), &raw_err);

  Error err;
  DWORD limit = INFINITE;
  if (limited) {
    limit = options.TimeLimit.count() >= static_cast<long long>(INFINITE)
                ? INFINITE - 1
                : static_cast<DWORD>(options.TimeLimit.count());
  }
  DWORD waited = WaitForSingleObject(process.get(), limit);
  if (waited == WAIT_TIMEOUT) {
    if (in_job) TerminateJobObject(job.get(), 1);
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), INFINITE);
    err = TimeLimitError(options);
  } else if (waited == WAIT_FAILED) {
    err = sys::OpError("wait", sys::LastErrorCode());
  }
  out_drain.join();
  err_drain.join();
  result->Stdout = std::move(raw_out);
  result->Stderr = std::move(raw_err);
  if (err) return err;

  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code)) return sys::OpError("wait", sys::LastErrorCode());
  result->ExitCode = code;
  return {};
}

}  // namespace nomadkit::proc::detail
