#include <windows.h>

#include <array>
#include <string_view>

#include "launcher/console_plan.h"
#include "launcher/shell.h"
#include "nomadkit/console/interrupt.h"
#include "nomadkit/dialog/msgbox.h"
#include "nomadkit/proc/start.h"
#include "nomadkit/sys/system_library_win32.h"
#include "nomadkit/sys/syserr.h"

namespace quayshell {

using nomadkit::Error;
using nomadkit::Result;

namespace {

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
    // Only a character device can be a console: a file or a pipe is told
    // apart without the round trip to the console that GetConsoleMode takes.
    const bool console_mode_read = handles[i] != nullptr && GetFileType(handles[i]) == FILE_TYPE_CHAR &&
                                   GetConsoleMode(handles[i], &mode) != 0;
    facts[i].is_console = IsConsoleHandle(facts[i].value, console_mode_read);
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
  facts.visible = true;  // a window whose state cannot be asked counts as one someone sees
  HMODULE user32 = nomadkit::sys::LoadSystemLibrary(L"user32.dll");
  if (user32 == nullptr) return facts;
  using IsWindowVisibleFn = BOOL(WINAPI*)(HWND);
  using GetClassNameWFn = int(WINAPI*)(HWND, LPWSTR, int);
  auto is_visible = nomadkit::sys::Lookup<IsWindowVisibleFn>(user32, "IsWindowVisible");
  auto class_name = nomadkit::sys::Lookup<GetClassNameWFn>(user32, "GetClassNameW");
  if (is_visible != nullptr) facts.visible = is_visible(window) != FALSE;
  if (class_name != nullptr) {
    wchar_t name[64];
    int n = class_name(window, name, 64);
    facts.pseudo_console = n > 0 && std::wstring_view(name, static_cast<std::size_t>(n)) ==
                                        L"PseudoConsoleWindow";
  }
  return facts;
}

// The launcher's console: how many processes share it, and its window only
// where that count leaves the answer open.
ConsoleFacts ConsoleOf() {
  ConsoleFacts facts;
  DWORD ids[2];
  facts.processes = GetConsoleProcessList(ids, 2);
  if (ConsoleWindowMatters(facts.processes)) facts.window = ConsoleWindowOf(GetConsoleWindow());
  return facts;
}

}  // namespace

// The shell shares the console and gets the same Ctrl+C: from just before it
// is created until it has ended, the event is the shell's to handle (bash
// stops the command in front), not a reason to leave it without its launcher.
struct Shell::Process {
  nomadkit::console::ChildTakesInterrupts interrupts;
  nomadkit::proc::Process child;
};

void Shell::ProcessDeleter::operator()(Process* process) const { delete process; }

Result<Shell> Shell::Start(std::string_view program, std::string_view cmdline, std::string_view dir) {
  nomadkit::proc::StartOptions start;
  start.what = "fork/exec " + std::string(program);
  start.program = std::string(program);
  start.command_line = std::string(cmdline);
  start.working_dir = std::string(dir);

  const std::array<HANDLE, 3> own = CurrentStdHandles();
  const std::array<StdHandleFacts, 3> facts = FactsOf(own);
  ConsoleUse console = ConsoleUse::kSeen;
  bool station_visible = true;
  if (WindowFactsMatter(facts)) {
    console = ConsoleUseOf(ConsoleOf());
    if (console != ConsoleUse::kSeen) station_visible = nomadkit::dialog::WindowStationSeen();
  }
  const ShellStartPlan plan = PlanShellStart(facts, console, station_visible);
  if (plan.refused) return {{}, Error(start.what + ": " + kInvisibleStationError)};
  start.new_console = plan.new_console;
  start.std_given = plan.use_std_handles;
  if (plan.use_std_handles) {
    for (std::size_t i = 0; i < 3; ++i) {
      start.std_handles[i] = reinterpret_cast<nomadkit::proc::NativeHandle>(own[i]);
      start.inherit[i] = plan.listed[i];
    }
  }

  // An "ignore Ctrl+C" this launcher inherited (SetConsoleCtrlHandler(NULL,
  // TRUE) in a parent, or CREATE_NEW_PROCESS_GROUP) would pass on to the
  // shell, which could then not stop the command in front: the shell starts
  // with the normal handling. The launcher's own handler stays in place.
  SetConsoleCtrlHandler(nullptr, FALSE);
  // From here on a Ctrl+C belongs to the shell.
  std::unique_ptr<Process, ProcessDeleter> process(new Process);
  auto [child, err] = nomadkit::proc::StartProcess(start);
  if (err) return {{}, err};
  process->child = std::move(child);
  Shell shell;
  shell.process_ = std::move(process);
  return {std::move(shell), {}};
}

Error Shell::Wait() {
  if (process_ == nullptr) return Error("wait: no process");
  Error err;
  if (WaitForSingleObject(reinterpret_cast<HANDLE>(process_->child.native()), INFINITE) != WAIT_OBJECT_0) {
    err = nomadkit::sys::OpError("wait", GetLastError());
  }
  process_.reset();  // the shell has ended: a Ctrl+C ends the launcher again
  return err;
}

}  // namespace quayshell
