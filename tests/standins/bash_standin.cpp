// Stands in for Git Bash (app\git\bin\bash.exe): reports what it was started
// with, then behaves as the environment asks:
//   BASH_STANDIN_READ_STDIN  when set, read one line from standard input and
//                            report it as stdin=
//   BASH_STANDIN_WAIT_FOR  a path; wait until that file exists (at most 5 minutes)
//   BASH_STANDIN_EXIT      the exit code (default 0)
//   BASH_STANDIN_ENV_FILE  a path; write the whole environment block there as
//                          the system gave it (UTF-16, NAME=value entries each
//                          ending in a NUL, one more NUL at the end), so a
//                          test can start a program with exactly the shell's
//                          environment
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "tests/standins/report.h"

namespace {

// What a standard handle is: none, console, file, pipe or char.
const char* Kind(DWORD id) {
  HANDLE h = GetStdHandle(id);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return "none";
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) return "console";
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK: return "file";
    case FILE_TYPE_PIPE: return "pipe";
    case FILE_TYPE_CHAR: return "char";
    default: return "unknown";
  }
}

void WriteEnvironmentBlock(const std::wstring& path) {
  if (path.empty()) return;
  wchar_t* block = GetEnvironmentStringsW();
  const wchar_t* end = block;
  while (*end != L'\0') end += wcslen(end) + 1;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, block, static_cast<DWORD>((end - block + 1) * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
  }
  FreeEnvironmentStringsW(block);
}

}  // namespace

int main() {
  standin::Report report("bash");
  report.AddProcessFacts();
  report.AddEnvironment();
  // How the shell sits on a console: its three standard handles, and whether
  // its console has a window someone can see.
  report.Add("std", std::string(Kind(STD_INPUT_HANDLE)) + " " + Kind(STD_OUTPUT_HANDLE) + " " +
                        Kind(STD_ERROR_HANDLE));
  report.Add("console_window", std::string(GetConsoleWindow() != nullptr ? "yes" : "no"));
  // How many processes its console serves, itself included: 1 on a console
  // of its own.
  DWORD ids[16];
  report.Add("console_processes", std::to_string(GetConsoleProcessList(ids, 16)));
  if (!standin::Env(L"BASH_STANDIN_READ_STDIN").empty()) {
    char line[1024] = {};
    std::string text = std::fgets(line, sizeof line, stdin) != nullptr ? line : "<none>";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    report.Add("stdin", text);
  }
  report.Write();
  WriteEnvironmentBlock(standin::Env(L"BASH_STANDIN_ENV_FILE"));

  std::wstring wait_for = standin::Env(L"BASH_STANDIN_WAIT_FOR");
  if (!wait_for.empty()) {
    for (int i = 0; i < 6000 && GetFileAttributesW(wait_for.c_str()) == INVALID_FILE_ATTRIBUTES;
         ++i) {
      Sleep(50);
    }
  }
  return static_cast<int>(std::wcstol(standin::Env(L"BASH_STANDIN_EXIT").c_str(), nullptr, 10));
}
