// bash.exe for the tests that run a real shell: BusyBox for Windows as Git
// Bash. BusyBox takes the applet to run from its program name, which a
// command line without one (the launcher's) leaves empty, so this program
// runs busybox.exe from its own folder with the applet named:
//
//   "<folder>\busybox.exe" bash <the arguments after this program's name>
//
// with this process's console, standard handles and environment, BASH set to
// this program's path as Git Bash sets it to its own, and ends with BusyBox's
// exit code (127 when it cannot start).
#include <windows.h>

#include <string>

namespace {

// The command line after the program name, as the standard parsing finds
// the name: up to the closing quote when it begins with one, else up to the
// first blank or tab; an empty name when the line begins with a blank.
std::wstring ArgumentsOf(const wchar_t* line) {
  const wchar_t* p = line;
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

std::wstring OwnPath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

}  // namespace

int main() {
  const std::wstring self = OwnPath();
  const std::wstring busybox = self.substr(0, self.find_last_of(L'\\') + 1) + L"busybox.exe";
  SetEnvironmentVariableW(L"BASH", self.c_str());
  std::wstring line = L"\"" + busybox + L"\" bash " + ArgumentsOf(GetCommandLineW());

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(busybox.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                      nullptr, nullptr, &si, &pi)) {
    return 127;
  }
  CloseHandle(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 127;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}
