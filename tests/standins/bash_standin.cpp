// Stands in for Git Bash (app\git\bin\bash.exe): reports what it was started
// with, then behaves as the environment asks:
//   BASH_STANDIN_READ_STDIN  when set, read one line from standard input and
//                            report it as stdin=
//   BASH_STANDIN_WAIT_FOR  a path; wait until that file exists (at most 5 minutes)
//   BASH_STANDIN_EXIT      the exit code (default 0)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "tests/standins/report.h"

int main() {
  standin::Report report("bash");
  report.AddProcessFacts();
  report.AddEnvironment();
  if (!standin::Env(L"BASH_STANDIN_READ_STDIN").empty()) {
    char line[1024] = {};
    std::string text = std::fgets(line, sizeof line, stdin) != nullptr ? line : "<none>";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    report.Add("stdin", text);
  }
  report.Write();

  std::wstring wait_for = standin::Env(L"BASH_STANDIN_WAIT_FOR");
  if (!wait_for.empty()) {
    for (int i = 0; i < 6000 && GetFileAttributesW(wait_for.c_str()) == INVALID_FILE_ATTRIBUTES;
         ++i) {
      Sleep(50);
    }
  }
  return static_cast<int>(std::wcstol(standin::Env(L"BASH_STANDIN_EXIT").c_str(), nullptr, 10));
}
