#include <windows.h>

#include "nomadkit/sys/args.h"
#include "nomadkit/sys/wide.h"

namespace nomadkit::sys {

namespace {

// The path of the program file, as the loader found it.
std::string ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

// Parsed here rather than with CommandLineToArgvW: that function lives in
// shell32.dll, whose load (and the user32 and gdi32 it pulls in) would cost
// every start more than the rest of the launcher's own work.
std::string FirstArgument() {
  std::string first = ProgramName(Narrow(GetCommandLineW()));
  if (!first.empty()) return first;
  return ModulePath();
}

std::string OwnProgramPath() { return ChooseOwnProgramPath(FirstArgument(), ModulePath()); }

}  // namespace nomadkit::sys
