// Cmd on Windows: CreateProcessW with the program resolved here, standard
// input from NUL, two pipes drained by threads of their own, and only the
// three standard handles inherited (PROC_THREAD_ATTRIBUTE_HANDLE_LIST).

#include <windows.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "nomadkit/pkg/proc/cmdline.h"
#include "nomadkit/pkg/proc/exec.h"
#include "nomadkit/pkg/proc/lookpath.h"
#include "nomadkit/pkg/sys/syserr.h"
#include "nomadkit/pkg/sys/wide.h"

namespace nomadkit::proc::detail {

namespace {

// Owns one kernel handle.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }

  HANDLE get() const { return h_; }
  HANDLE* out() {
    Close();
    return &h_;
  }
  void Close() {
    if (h_ != nullptr) CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

// Owns an attribute list that names the handles the child may inherit.
class HandleList {
 public:
  HandleList() = default;
  HandleList(const HandleList&) = delete;
  HandleList& operator=(const HandleList&) = delete;
  ~HandleList() {
    if (ready_) DeleteProcThreadAttributeList(list());
  }

  // handles must outlive this object.
  bool Init(HANDLE* handles, std::size_t count) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    if (!InitializeProcThreadAttributeList(list(), 1, 0, &size)) return false;
    ready_ = true;
    return UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                     count * sizeof(HANDLE), nullptr, nullptr) != 0;
  }
  LPPROC_THREAD_ATTRIBUTE_LIST list() {
    return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
  }

 private:
  std::vector<char> buffer_;
  bool ready_ = false;
};

// The variable's value now, from the process environment block (not the C
// runtime's copy, which misses changes made with SetEnvironmentVariableW).
std::wstring GetEnvW(const wchar_t* name) {
  std::wstring value(256, L'\0');
  for (;;) {
    DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return {};
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    value.resize(n);  // n counts the terminating NUL here
  }
}

bool IsProgramFile(const std::wstring& path) {
  DWORD attrs = GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring FullPath(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return path;
  full.resize(n);
  return full;
}

Error StartError(std::string_view command, std::uint32_t code) {
  return sys::OpError("exec: \"" + std::string(command) + "\"", code);
}

// The program file for command, as an absolute path.
Result<std::wstring> Resolve(const std::string& command) {
  std::vector<std::string> candidates = ProgramCandidates(
      command, sys::Narrow(GetEnvW(L"PATH")), sys::Narrow(GetEnvW(L"PATHEXT")),
      PathStyle::kWindows);
  for (const std::string& candidate : candidates) {
    auto [wide, err] = sys::Widen(candidate);
    if (!err && IsProgramFile(wide)) return {FullPath(wide), {}};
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
  auto [dir, dir_err] = sys::Widen(options.WorkingDir);
  if (dir_err) return dir_err;

  // The parent's ends are not inheritable; the child's ends are, but reach
  // only this child through the handle list.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle out_read, out_write, err_read, err_write;
  if (!CreatePipe(out_read.out(), out_write.out(), &inherit, 0) ||
      !CreatePipe(err_read.out(), err_write.out(), &inherit, 0)) {
    return sys::OpError("pipe", sys::LastErrorCode());
  }
  SetHandleInformation(out_read.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read.get(), HANDLE_FLAG_INHERIT, 0);
  Handle null_in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr));
  if (null_in.get() == nullptr) return sys::PathError("open", "NUL", sys::LastErrorCode());

  HANDLE inherited[3] = {null_in.get(), out_write.get(), err_write.get()};
  HandleList handle_list;
  if (!handle_list.Init(inherited, 3)) {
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

  PROCESS_INFORMATION pi{};
  // No console flags: a console program shares this process's console.
  // EXTENDED_STARTUPINFO_PRESENT only says that si carries the handle list.
  BOOL started = CreateProcessW(program.c_str(), cmdline.data(), nullptr, nullptr, TRUE,
                                CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                                nullptr, dir.empty() ? nullptr : dir.c_str(), &si.StartupInfo, &pi);
  DWORD start_code = started ? 0 : GetLastError();
  // The child holds its own copies now; the pipes end when the child's go.
  null_in.Close();
  out_write.Close();
  err_write.Close();
  if (!started) return StartError(options.Command, start_code);
  Handle process(pi.hProcess);
  Handle thread(pi.hThread);
  thread.Close();

  std::string raw_out, raw_err;
  std::thread out_drain(Drain, out_read.get(), &raw_out);
  std::thread err_drain(Drain, err_read.get(), &raw_err);

  Error err;
  if (WaitForSingleObject(process.get(), INFINITE) == WAIT_FAILED) {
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
