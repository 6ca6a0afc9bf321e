#include "nomadkit/sys/workdir.h"

namespace nomadkit::sys {

Result<std::string> WorkingFolder(std::string_view dir) { return {std::string(dir), {}}; }

std::string SystemFolder() { return "/"; }

}  // namespace nomadkit::sys
