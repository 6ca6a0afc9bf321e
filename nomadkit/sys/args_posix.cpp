#include "nomadkit/sys/args.h"
#include "nomadkit/sys/fs.h"

namespace nomadkit::sys {

std::string FirstArgument() {
  auto [cmdline, err] = ReadFile("/proc/self/cmdline");
  if (err) return {};
  return cmdline.substr(0, cmdline.find('\0'));
}

}  // namespace nomadkit::sys
