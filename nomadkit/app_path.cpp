#include "nomadkit/app_path.h"

#include "nomadkit/sys/path.h"
#include "nomadkit/utl/file.h"

namespace nomadkit {

std::string ResolveAppPath(std::string_view root, std::string_view app_path) {
  if (app_path.empty()) return utl::PathJoin({root, "app"});
  if (sys::IsAbs(app_path) || sys::VolumeNameLength(app_path) > 0) return std::string(app_path);
  if (sys::IsSeparator(app_path.front())) {
    return std::string(root.substr(0, sys::VolumeNameLength(root))) + std::string(app_path);
  }
  return utl::PathJoin({root, app_path});
}

}  // namespace nomadkit
