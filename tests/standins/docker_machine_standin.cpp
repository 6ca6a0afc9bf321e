// Stands in for docker-machine.exe: reports its arguments one per arg= line,
// then behaves as the environment asks:
//   DM_STANDIN_STDOUT    a line written to standard output before the report
//   DM_STANDIN_STDERR    a text written to standard error
//   DM_STANDIN_WAIT_FOR  a path; wait until that file exists (at most 5 minutes)
//   DM_STANDIN_EXIT      the exit code (default 0)
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "tests/standins/report.h"

int main() {
  standin::Report report("docker-machine");
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; argv != nullptr && i < argc; ++i) report.Add("arg", std::wstring(argv[i]));
  LocalFree(argv);
  report.AddProcessFacts();
  std::string line = standin::Utf8(standin::Env(L"DM_STANDIN_STDOUT"));
  if (!line.empty()) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  report.Write();

  std::string err = standin::Utf8(standin::Env(L"DM_STANDIN_STDERR"));
  if (!err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    std::fflush(stderr);
  }
  std::wstring wait_for = standin::Env(L"DM_STANDIN_WAIT_FOR");
  for (int i = 0; !wait_for.empty() && i < 6000 &&
                  GetFileAttributesW(wait_for.c_str()) == INVALID_FILE_ATTRIBUTES;
       ++i) {
    Sleep(50);
  }
  return static_cast<int>(std::wcstol(standin::Env(L"DM_STANDIN_EXIT").c_str(), nullptr, 10));
}
