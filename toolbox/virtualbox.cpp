#include "toolbox/virtualbox.h"

#include "nomadkit/sys/env.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/registry.h"

namespace toolbox {

bool VirtualBoxNamed(const std::optional<std::string>& msi_install_path,
                     const std::optional<std::string>& install_path) {
  return (msi_install_path && !msi_install_path->empty()) || (install_path && !install_path->empty());
}

std::optional<std::string> MsiInstallPath(const std::optional<std::string>& install_dir) {
  if (!install_dir || install_dir->empty()) return std::nullopt;
  return nomadkit::sys::WithTrailingSeparator(*install_dir);
}

StartShVirtualBox VirtualBoxForStartSh(const std::optional<std::string>& msi_install_path,
                                       const std::optional<std::string>& install_path,
                                       const std::optional<std::string>& install_dir) {
  StartShVirtualBox v;
  if (msi_install_path && !msi_install_path->empty()) {
    v.via = "VBOX_MSI_INSTALL_PATH";
    v.dir = *msi_install_path;
  } else if (install_path && !install_path->empty()) {
    v.via = "VBOX_INSTALL_PATH";
    v.dir = *install_path;
  } else if (auto dir = MsiInstallPath(install_dir)) {
    v.via = "the registry";
    v.dir = *dir;
  } else {
    return v;
  }
  v.backslash = v.dir.back() == '\\' || v.dir.back() == '/';
  v.manage = v.dir + "VBoxManage.exe";
  return v;
}

std::optional<std::string> VirtualBoxToName() {
  const auto msi = nomadkit::sys::GetEnv("VBOX_MSI_INSTALL_PATH");
  const auto install = nomadkit::sys::GetEnv("VBOX_INSTALL_PATH");
  // The registry is read only when neither variable names a folder.
  if (VirtualBoxNamed(msi, install)) return std::nullopt;
  const StartShVirtualBox v =
      VirtualBoxForStartSh(msi, install, nomadkit::sys::ReadMachineText(kVirtualBoxKey, kVirtualBoxInstallDir));
  if (v.via.empty()) return std::nullopt;
  return v.dir;
}

}  // namespace toolbox
