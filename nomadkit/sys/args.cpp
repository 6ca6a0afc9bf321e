#include "nomadkit/sys/args.h"

namespace nomadkit::sys {

std::string ProgramName(std::string_view cmdline) {
  if (!cmdline.empty() && cmdline[0] == '"') {
    std::size_t end = cmdline.find('"', 1);
    return std::string(cmdline.substr(1, end == std::string_view::npos ? end : end - 1));
  }
  return std::string(cmdline.substr(0, cmdline.find_first_of(" \t")));
}

}  // namespace nomadkit::sys
