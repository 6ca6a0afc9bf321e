#include <windows.h>

#include <vector>

#include "launcher/shell.h"
#include "nomadkit/sys/handle_win32.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/wide.h"

namespace quayshell {

using nomadkit::Error;
using nomadkit::Result;

namespace {

Error StartError(std::string_view program, const std::string& message) {
  return Error("fork/exec " + std::string(program) + ": " + message);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(2);
  return FALSE;  // close, log-off, shut-down: the system's default handling
}

// Inheritable copies of the launcher's standard handles, closed afterwards;
// a handle the launcher lacks stays empty.
struct StdHandles {
  StdHandles() {
    const DWORD ids[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
      HANDLE h = GetStdHandle(ids[i]);
      if (h != nullptr && h != INVALID_HANDLE_VALUE) {
        DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), handles[i].out(), 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
      }
    }
  }
  // The ones there are, for the list of handles the shell inherits.
  std::vector<HANDLE> present() const {
    std::vector<HANDLE> out;
    for (const auto& h : handles) {
      if (h.valid()) out.push_back(h.get());
    }
    return out;
  }

  nomadkit::sys::ScopedHandle handles[3];
};

}  // namespace

void ExitOnInterrupt() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

struct Shell::Process {
  nomadkit::sys::ScopedHandle handle;
};

void Shell::ProcessDeleter::operator()(Process* process) const { delete process; }

Result<Shell> Shell::Start(std::string_view program, std::string_view cmdline, std::string_view dir) {
  auto [wprogram, perr] = nomadkit::sys::Widen(program);
  if (perr) return {{}, StartError(program, perr.message())};
  auto [wcmdline, cerr] = nomadkit::sys::Widen(cmdline);
  if (cerr) return {{}, StartError(program, cerr.message())};
  auto [wdir, derr] = nomadkit::sys::Widen(dir);
  if (derr) return {{}, StartError(program, derr.message())};

  StdHandles std_handles;
  std::vector<HANDLE> inherit = std_handles.present();

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = std_handles.handles[0].get();
  si.StartupInfo.hStdOutput = std_handles.handles[1].get();
  si.StartupInfo.hStdError = std_handles.handles[2].get();

  // Only the three standard handles reach the shell, not every inheritable
  // handle the launcher happens to hold.
  nomadkit::sys::InheritList inherit_list;
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  if (!inherit.empty() && inherit_list.Init(inherit)) {
    si.lpAttributeList = inherit_list.list();
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }

  // CreateProcessW may write into the command line: it gets the text's own
  // (NUL-terminated) buffer.
  PROCESS_INFORMATION pi{};
  BOOL ok = CreateProcessW(wprogram.c_str(), wcmdline.data(), nullptr, nullptr, !inherit.empty(), flags,
                           nullptr, wdir.empty() ? nullptr : wdir.c_str(),
                           reinterpret_cast<STARTUPINFOW*>(&si), &pi);
  DWORD code = GetLastError();
  if (!ok) return {{}, StartError(program, nomadkit::sys::SystemMessage(code))};
  CloseHandle(pi.hThread);
  Shell shell;
  shell.process_.reset(new Process{nomadkit::sys::ScopedHandle(pi.hProcess)});
  return {std::move(shell), {}};
}

Error Shell::Wait() {
  if (process_ == nullptr) return Error("wait: no process");
  if (WaitForSingleObject(process_->handle.get(), INFINITE) != WAIT_OBJECT_0) {
    return nomadkit::sys::OpError("wait", GetLastError());
  }
  return {};
}

}  // namespace quayshell
