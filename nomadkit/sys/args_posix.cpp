#include <limits.h>
#include <unistd.h>

#include "nomadkit/sys/args.h"
#include "nomadkit/sys/fs.h"

namespace nomadkit::sys {

std::string FirstArgument() {
  auto [cmdline, err] = ReadFile("/proc/self/cmdline");
  if (err) return {};
  return cmdline.substr(0, cmdline.find('\0'));
}

std::string OwnProgramPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  return ChooseOwnProgramPath(FirstArgument(), n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "");
}

}  // namespace nomadkit::sys
