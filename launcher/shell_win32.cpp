#include <windows.h>

#include <vector>

#include "launcher/shell.h"
#include "nomadkit/pkg/sys/syserr.h"
#include "nomadkit/pkg/sys/wide.h"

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

// Inheritable copies of the launcher's standard handles, closed afterwards.
class StdHandles {
 public:
  StdHandles() {
    const DWORD ids[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
      HANDLE h = GetStdHandle(ids[i]);
      HANDLE dup = nullptr;
      if (h != nullptr && h != INVALID_HANDLE_VALUE &&
          DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &dup, 0, TRUE,
                          DUPLICATE_SAME_ACCESS)) {
        handles_[i] = dup;
      }
    }
  }
  ~StdHandles() {
    for (HANDLE h : handles_) {
      if (h != nullptr) CloseHandle(h);
    }
  }
  HANDLE get(int i) const { return handles_[i]; }
  // The distinct handles, for the list of handles the shell inherits.
  std::vector<HANDLE> distinct() const {
    std::vector<HANDLE> out;
    for (HANDLE h : handles_) {
      if (h != nullptr) out.push_back(h);
    }
    return out;
  }

 private:
  HANDLE handles_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace

void ExitOnInterrupt() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

Shell::~Shell() {
  if (process_ != nullptr) CloseHandle(static_cast<HANDLE>(process_));
}

Shell::Shell(Shell&& other) noexcept : process_(other.process_) { other.process_ = nullptr; }

Shell& Shell::operator=(Shell&& other) noexcept {
  if (this != &other) {
    if (process_ != nullptr) CloseHandle(static_cast<HANDLE>(process_));
    process_ = other.process_;
    other.process_ = nullptr;
  }
  return *this;
}

Result<Shell> Shell::Start(std::string_view program, std::string_view cmdline, std::string_view dir) {
  auto [wprogram, perr] = nomadkit::sys::Widen(program);
  if (perr) return {{}, StartError(program, perr.message())};
  auto [wcmdline, cerr] = nomadkit::sys::Widen(cmdline);
  if (cerr) return {{}, StartError(program, cerr.message())};
  auto [wdir, derr] = nomadkit::sys::Widen(dir);
  if (derr) return {{}, StartError(program, derr.message())};

  StdHandles std_handles;
  std::vector<HANDLE> inherit = std_handles.distinct();

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = std_handles.get(0);
  si.StartupInfo.hStdOutput = std_handles.get(1);
  si.StartupInfo.hStdError = std_handles.get(2);

  // Only the three standard handles reach the shell, not every inheritable
  // handle the launcher happens to hold.
  std::vector<char> attr_buf;
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  if (!inherit.empty()) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attr_buf.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attr_buf.data());
    if (InitializeProcThreadAttributeList(list, 1, 0, &size) &&
        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherit.data(),
                                  inherit.size() * sizeof(HANDLE), nullptr, nullptr)) {
      si.lpAttributeList = list;
      flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
  }

  std::vector<wchar_t> line(wcmdline.begin(), wcmdline.end());
  line.push_back(L'\0');
  PROCESS_INFORMATION pi{};
  BOOL ok = CreateProcessW(wprogram.c_str(), line.data(), nullptr, nullptr, !inherit.empty(), flags,
                           nullptr, wdir.empty() ? nullptr : wdir.c_str(),
                           reinterpret_cast<STARTUPINFOW*>(&si), &pi);
  DWORD code = GetLastError();
  if (si.lpAttributeList != nullptr) DeleteProcThreadAttributeList(si.lpAttributeList);
  if (!ok) return {{}, StartError(program, nomadkit::sys::SystemMessage(code))};
  CloseHandle(pi.hThread);
  Shell shell;
  shell.process_ = pi.hProcess;
  return {std::move(shell), {}};
}

Error Shell::Wait() {
  if (process_ == nullptr) return Error("wait: no process");
  if (WaitForSingleObject(static_cast<HANDLE>(process_), INFINITE) != WAIT_OBJECT_0) {
    return nomadkit::sys::OpError("wait", GetLastError());
  }
  return {};
}

}  // namespace quayshell
