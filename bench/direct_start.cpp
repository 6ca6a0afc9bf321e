// The least a launcher can do: start <own folder>\app\git\bin\bash.exe on
// app\start.sh in the app folder, in this console, and wait for it. The
// benchmark sets quayshell.exe's wall time against this program's.
//
// Built a second time as bench_direct_shell32, which also takes its command
// line apart with CommandLineToArgvW: that import brings
// shell32.dll, and with it user32.dll and gdi32.dll, into the process, which
// is why the launcher reads its program name without it.
#include <windows.h>
#ifdef BENCH_IMPORT_SHELL32
#include <shellapi.h>
#endif

#include <string>

int wmain() {
#ifdef BENCH_IMPORT_SHELL32
  int argc = 0;
  LocalFree(CommandLineToArgvW(GetCommandLineW(), &argc));
#endif
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring root(self, n);
  root.resize(root.find_last_of(L'\\'));
  const std::wstring app = root + L"\\app";
  const std::wstring program = app + L"\\git\\bin\\bash.exe";
  std::wstring line = L" --login -i \"" + app + L"\\start.sh\"";

  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      app.c_str(), &si, &pi)) {
    return 1;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
