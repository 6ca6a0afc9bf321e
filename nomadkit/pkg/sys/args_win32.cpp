/*
 * Splits the process's command line by the Windows rules and returns the first piece, empty when
 * splitting fails.
 */
#include <windows.h>
#include <shellapi.h>

#include "nomadkit/pkg/sys/args.h"
#include "nomadkit/pkg/sys/wide.h"

namespace nomadkit::sys {

std::string FirstArgument() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return {};
  std::string first = argc > 0 ? Narrow(argv[0]) : std::string();
  // Frees the array and its strings together.
  LocalFree(argv);
  return first;
}

}  // namespace nomadkit::sys
