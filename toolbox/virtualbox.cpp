#include "toolbox/virtualbox.h"

#include "nomadkit/sys/env.h"
#include "nomadkit/sys/registry.h"

namespace toolbox {

bool VirtualBoxNamed(const std::optional<std::string>& msi_install_path,
                     const std::optional<std::string>& install_path) {
  return (msi_install_path && !msi_install_path->empty()) || (install_path && !install_path->empty());
}

std::optional<std::string> MsiInstallPath(const std::optional<std::string>& install_dir) {
  if (!install_dir || install_dir->empty()) return std::nullopt;
  std::string dir = *install_dir;
  if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir;
}

std::optional<std::string> VirtualBoxToName() {
  if (VirtualBoxNamed(nomadkit::sys::GetEnv("VBOX_MSI_INSTALL_PATH"), nomadkit::sys::GetEnv("VBOX_INSTALL_PATH"))) {
    return std::nullopt;
  }
  return MsiInstallPath(nomadkit::sys::ReadMachineText(kVirtualBoxKey, kVirtualBoxInstallDir));
}

}  // namespace toolbox
