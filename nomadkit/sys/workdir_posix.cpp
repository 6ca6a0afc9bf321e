#include "nomadkit/sys/workdir.h"

namespace nomadkit::sys {

Result<std::string> WorkingFolder(std::string_view dir) { return {std::string(dir), {}}; }

Result<std::string> ProgramPath(std::string_view path) { return {std::string(path), {}}; }

std::string SystemFolder() { return "/"; }

}  // namespace nomadkit::sys
