#include "nomadkit/startup/app_path.h"

#include "nomadkit/sys/path.h"
#include "nomadkit/utl/file.h"

namespace nomadkit {

std::string ResolveAppPath(std::string_view root, std::string_view app_path) {
  if (app_path.empty()) return utl::PathJoin({root, "app"});
  if (sys::IsAbs(app_path)) return std::string(app_path);
  if (sys::VolumeNameLength(app_path) > 0) {
    // "D:toolbox": relative to that drive's current folder, which only the
    // system knows (on Windows, the hidden variable "=D:").
    auto [abs, err] = sys::Abs(app_path);
    return err ? std::string(app_path) : abs;
  }
  if (sys::IsSeparator(app_path.front())) {
    return std::string(root.substr(0, sys::VolumeNameLength(root))) + std::string(app_path);
  }
  return utl::PathJoin({root, app_path});
}

}  // namespace nomadkit
