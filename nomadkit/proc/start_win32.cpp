// StartProcess on Windows: the one call of CreateProcessW.

#include <windows.h>

#include <utility>
#include <vector>

#include "nomadkit/proc/start.h"
#include "nomadkit/sys/handle_win32.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/wide.h"
#include "nomadkit/sys/workdir.h"

namespace nomadkit::proc {

namespace {

HANDLE AsHandle(NativeHandle h) { return reinterpret_cast<HANDLE>(h); }

Error Failed(const StartOptions& options, const std::string& reason) {
  return Error(options.what + ": " + reason);
}

Error Failed(const StartOptions& options, DWORD code) { return sys::OpError(options.what, code); }

}  // namespace

Process::Process(Process&& other) noexcept
    : native_(std::exchange(other.native_, kNone)), in_job_(other.in_job_) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    if (valid()) CloseHandle(AsHandle(native_));
    native_ = std::exchange(other.native_, kNone);
    in_job_ = other.in_job_;
  }
  return *this;
}

Process::~Process() {
  if (valid()) CloseHandle(AsHandle(native_));
}

Result<Process> StartProcess(const StartOptions& options) {
  // A working folder too deep to be one is used under its short form, or
  // not at all; so is a program path past MAX_PATH.
  auto [dir, derr] = sys::WorkingFolder(options.working_dir);
  if (derr) return {{}, Failed(options, derr.message())};
  auto [program, perr] = sys::ProgramPath(options.program);
  if (perr) return {{}, Failed(options, perr.message())};
  auto [wprogram, wperr] = sys::Widen(program);
  if (wperr) return {{}, Failed(options, wperr.message())};
  auto [wdir, wderr] = sys::Widen(dir);
  if (wderr) return {{}, Failed(options, wderr.message())};
  // CreateProcessW may write into the command line: it gets a buffer of its
  // own, NUL-terminated.
  auto [wcmdline, werr] = sys::Widen(options.command_line);
  if (werr) return {{}, Failed(options, werr.message())};

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si.StartupInfo;
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  if (options.new_console) flags |= CREATE_NEW_CONSOLE;
  if (options.hide_window) {
    si.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
    si.StartupInfo.wShowWindow = SW_HIDE;
  }

  // Inheritable copies of the handles handed over, closed once the child has
  // its own: the caller's handles need not be inheritable, and no other
  // inheritable handle of this process is named in the list.
  std::array<sys::ScopedHandle, 3> copies;
  std::vector<HANDLE> listed;
  if (options.std_given) {
    si.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
    HANDLE* slots[3] = {&si.StartupInfo.hStdInput, &si.StartupInfo.hStdOutput,
                        &si.StartupInfo.hStdError};
    for (std::size_t i = 0; i < 3; ++i) {
      HANDLE h = AsHandle(options.std_handles[i]);
      if (h == nullptr || h == INVALID_HANDLE_VALUE) continue;
      // A console pseudo-handle duplicates into an inheritable console
      // handle, which the console hands to the child without the list. One
      // that cannot be copied (closed meanwhile) leaves the child without it.
      if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), copies[i].out(), 0, TRUE,
                           DUPLICATE_SAME_ACCESS)) {
        continue;
      }
      *slots[i] = copies[i].get();
      if (options.inherit[i]) listed.push_back(copies[i].get());
    }
  }
  sys::InheritList inherit_list;
  if (!listed.empty()) {
    if (!inherit_list.Init(listed)) return {{}, Failed(options, GetLastError())};
    si.StartupInfo.cb = sizeof si;
    si.lpAttributeList = inherit_list.list();
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  // Handles are inherited only when some are listed.
  const BOOL inherit = listed.empty() ? FALSE : TRUE;

  // With a job the child starts suspended and joins it before it runs.
  HANDLE job = AsHandle(options.job);
  if (job != nullptr) flags |= CREATE_SUSPENDED;
  PROCESS_INFORMATION pi{};
  auto create = [&](DWORD extra) {
    pi = {};
    return CreateProcessW(wprogram.c_str(), wcmdline.data(), nullptr, nullptr, inherit,
                          flags | extra, nullptr, wdir.empty() ? nullptr : wdir.c_str(),
                          &si.StartupInfo, &pi) != 0;
  };
  if (!create(0)) return {{}, Failed(options, GetLastError())};

  Process out;
  if (job != nullptr) {
    out.in_job_ = AssignProcessToJobObject(job, pi.hProcess) != 0;
    // Windows 7 puts a process in one job only: where this process's own job
    // (Task Scheduler, a CI agent) does not let the child join a second, it
    // is started again, not yet having run, outside that job if the job
    // allows it (JOB_OBJECT_LIMIT_BREAKAWAY_OK), else kept as it was.
    if (!out.in_job_) {
      PROCESS_INFORMATION first = pi;
      if (create(CREATE_BREAKAWAY_FROM_JOB)) {
        out.in_job_ = AssignProcessToJobObject(job, pi.hProcess) != 0;
        TerminateProcess(first.hProcess, 1);
        CloseHandle(first.hThread);
        CloseHandle(first.hProcess);
      } else {
        pi = first;
      }
    }
    ResumeThread(pi.hThread);
  }
  CloseHandle(pi.hThread);
  out.native_ = reinterpret_cast<NativeHandle>(pi.hProcess);
  return {std::move(out), {}};
}

}  // namespace nomadkit::proc
