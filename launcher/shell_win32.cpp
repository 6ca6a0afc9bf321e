#include <windows.h>

#include <array>
#include <string_view>
#include <vector>

#include "launcher/console_plan.h"
#include "launcher/shell.h"
#include "nomadkit/console/interrupt.h"
#include "nomadkit/dialog/msgbox.h"
#include "nomadkit/sys/system_library_win32.h"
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
    facts[i].is_console =
        IsConsoleHandle(facts[i].value, handles[i] != nullptr && GetConsoleMode(handles[i], &mode) != 0);
  }
  return facts;
}

// The launcher's console window as Windows describes it. user32 is loaded
// from the system folder at the time of the call: the launcher imports
// nothing but kernel32 and the C runtime.
ConsoleWindowFacts ConsoleWindowOf(HWND window) {
  ConsoleWindowFacts facts;
  facts.exists = window != nullptr;
  if (window == nullptr) return facts;
  facts.visible = true;  // what cannot be asked counts as seen, as before
  HMODULE user32 = nomadkit::sys::LoadSystemLibrary(L"user32.dll");
  if (user32 == nullptr) return facts;
  using IsWindowVisibleFn = BOOL(WINAPI*)(HWND);
  using GetClassNameWFn = int(WINAPI*)(HWND, LPWSTR, int);
  auto is_visible = reinterpret_cast<IsWindowVisibleFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "IsWindowVisible")));
  auto class_name = reinterpret_cast<GetClassNameWFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetClassNameW")));
  if (is_visible != nullptr) facts.visible = is_visible(window) != FALSE;
  if (class_name != nullptr) {
    wchar_t name[64];
    int n = class_name(window, name, 64);
    facts.pseudo_console = n > 0 && std::wstring_view(name, static_cast<std::size_t>(n)) ==
                                        L"PseudoConsoleWindow";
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
  auto [wcmdline, cerr] = nomadkit::sys::Widen(cmdline);
  if (cerr) return {{}, StartError(program, cerr.message())};
  auto [usable_dir, lerr] = nomadkit::sys::WorkingFolder(dir);
  if (lerr) return {{}, StartError(program, lerr.message())};
  auto [wdir, derr] = nomadkit::sys::Widen(usable_dir);
  if (derr) return {{}, StartError(program, derr.message())};
  // A program path past MAX_PATH starts under its short form, or not at all.
  auto [usable_program, plerr] = nomadkit::sys::ProgramPath(program);
  if (plerr) return {{}, StartError(program, plerr.message())};
  auto [wprogram, perr] = nomadkit::sys::Widen(usable_program);
  if (perr) return {{}, StartError(program, perr.message())};

  const std::array<HANDLE, 3> own = CurrentStdHandles();
  const std::array<StdHandleFacts, 3> facts = FactsOf(own);
  const bool ask = WindowFactsMatter(facts);
  const ShellStartPlan plan =
      PlanShellStart(facts, !ask || ConsoleWindowSeen(ConsoleWindowOf(GetConsoleWindow())),
                     !ask || nomadkit::dialog::WindowStationSeen());
  if (plan.refused) return {{}, StartError(program, kInvisibleStationError)};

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

  // An "ignore Ctrl+C" this launcher inherited (SetConsoleCtrlHandler(NULL,
  // TRUE) in a parent, or CREATE_NEW_PROCESS_GROUP) would pass on to the
  // shell, which could then not stop the command in front: the shell starts
  // with the normal handling. The launcher's own handler stays in place.
  SetConsoleCtrlHandler(nullptr, FALSE);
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
