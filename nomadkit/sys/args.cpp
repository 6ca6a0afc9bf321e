#include "nomadkit/sys/args.h"

#include "nomadkit/sys/path.h"

namespace nomadkit::sys {

std::string ProgramName(std::string_view cmdline) {
  if (!cmdline.empty() && cmdline[0] == '"') {
    std::size_t end = cmdline.find('"', 1);
    return std::string(cmdline.substr(1, end == std::string_view::npos ? end : end - 1));
  }
  return std::string(cmdline.substr(0, cmdline.find_first_of(" \t")));
}

std::string ChooseOwnProgramPath(std::string_view first, std::string_view module) {
  const bool has_folder = VolumeNameLength(first) > 0 ||
                          first.find_first_of("\\/") != std::string_view::npos;
  return std::string(has_folder ? first : module);
}

}  // namespace nomadkit::sys
