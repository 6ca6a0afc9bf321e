#include <windows.h>

#include <array>
#include <vector>

#include "launcher/console_plan.h"
#include "launcher/shell.h"
#include "nomadkit/console/interrupt.h"
#include "nomadkit/sys/handle_win32.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/wide.h"
#include "nomadkit/sys/workdir.h"

namespace quayshell {

using nomadkit::Error;
using nomadkit::Result;

namespace {

Error StartError(std::string_view program, const std::string& message) {
  return Error("fork/exec " + std::string(program) + ": " + message);
}

const std::array<DWORD, 3> kStdIds = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

// The launcher's standard handles as they are now; a missing one is null.
std::array<HANDLE, 3> CurrentStdHandles() {
  std::array<HANDLE, 3> out{};
  for (std::size_t i = 0; i < 3; ++i) {
    HANDLE h = GetStdHandle(kStdIds[i]);
    out[i] = h == INVALID_HANDLE_VALUE ? nullptr : h;
  }
  return out;
}

std::array<StdHandleFacts, 3> FactsOf(const std::array<HANDLE, 3>& handles) {
  std::array<StdHandleFacts, 3> facts{};
  for (std::size_t i = 0; i < 3; ++i) {
    DWORD mode = 0;
    facts[i].value = reinterpret_cast<std::uintptr_t>(handles[i]);
    facts[i].is_console = handles[i] != nullptr && GetConsoleMode(handles[i], &mode) != 0;
  }
  return facts;
}

// Inheritable copies of the handles, closed afterwards; a missing one stays
// empty.
struct InheritableCopies {
  explicit InheritableCopies(const std::array<HANDLE, 3>& handles) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (handles[i] == nullptr) continue;
      DuplicateHandle(GetCurrentProcess(), handles[i], GetCurrentProcess(), copies[i].out(), 0,
                      TRUE, DUPLICATE_SAME_ACCESS);
    }
  }
  std::array<nomadkit::sys::ScopedHandle, 3> copies;
};

}  // namespace

// The shell shares the console and gets the same Ctrl+C: from just before it
// is created until it has ended, the event is the shell's to handle (bash
// stops the command in front), not a reason to leave it without its launcher.
struct Shell::Process {
  nomadkit::console::ChildTakesInterrupts interrupts;
  nomadkit::sys::ScopedHandle handle;
};

void Shell::ProcessDeleter::operator()(Process* process) const { delete process; }

Result<Shell> Shell::Start(std::string_view program, std::string_view cmdline, std::string_view dir) {
  auto [wprogram, perr] = nomadkit::sys::Widen(program);
  if (perr) return {{}, StartError(program, perr.message())};
  auto [wcmdline, cerr] = nomadkit::sys::Widen(cmdline);
  if (cerr) return {{}, StartError(program, cerr.message())};
  auto [usable_dir, lerr] = nomadkit::sys::WorkingFolder(dir);
  if (lerr) return {{}, StartError(program, lerr.message())};
  auto [wdir, derr] = nomadkit::sys::Widen(usable_dir);
  if (derr) return {{}, StartError(program, derr.message())};

  const std::array<HANDLE, 3> own = CurrentStdHandles();
  const ShellStartPlan plan = PlanShellStart(FactsOf(own), GetConsoleWindow() != nullptr);

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  if (plan.new_console) flags |= CREATE_NEW_CONSOLE;

  InheritableCopies copies(plan.use_std_handles ? own : std::array<HANDLE, 3>{});
  std::vector<HANDLE> listed;
  if (plan.use_std_handles) {
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = copies.copies[0].get();
    si.StartupInfo.hStdOutput = copies.copies[1].get();
    si.StartupInfo.hStdError = copies.copies[2].get();
    for (std::size_t i = 0; i < 3; ++i) {
      if (plan.listed[i] && copies.copies[i].valid()) listed.push_back(copies.copies[i].get());
    }
  }

  // Only the handles listed reach the shell, not every inheritable handle the
  // launcher happens to hold.
  nomadkit::sys::InheritList inherit_list;
  if (!listed.empty()) {
    if (!inherit_list.Init(listed)) {
      return {{}, StartError(program, nomadkit::sys::SystemMessage(GetLastError()))};
    }
    si.lpAttributeList = inherit_list.list();
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  } else {
    si.StartupInfo.cb = sizeof si.StartupInfo;  // a plain STARTUPINFOW
  }
  // Handles are inherited only when some are listed; a console pseudo-handle
  // handed over beside them reaches the shell through the console then.
  const BOOL inherit = listed.empty() ? FALSE : TRUE;

  // From here on a Ctrl+C belongs to the shell.
  std::unique_ptr<Process, ProcessDeleter> process(new Process);
  // CreateProcessW may write into the command line: it gets the text's own
  // (NUL-terminated) buffer.
  PROCESS_INFORMATION pi{};
  BOOL ok = CreateProcessW(wprogram.c_str(), wcmdline.data(), nullptr, nullptr, inherit, flags,
                           nullptr, wdir.empty() ? nullptr : wdir.c_str(),
                           reinterpret_cast<STARTUPINFOW*>(&si), &pi);
  DWORD code = GetLastError();
  if (!ok) return {{}, StartError(program, nomadkit::sys::SystemMessage(code))};
  CloseHandle(pi.hThread);
  process->handle = nomadkit::sys::ScopedHandle(pi.hProcess);
  Shell shell;
  shell.process_ = std::move(process);
  return {std::move(shell), {}};
}

Error Shell::Wait() {
  if (process_ == nullptr) return Error("wait: no process");
  Error err;
  if (WaitForSingleObject(process_->handle.get(), INFINITE) != WAIT_OBJECT_0) {
    err = nomadkit::sys::OpError("wait", GetLastError());
  }
  process_.reset();  // the shell has ended: a Ctrl+C ends the launcher again
  return err;
}

}  // namespace quayshell
