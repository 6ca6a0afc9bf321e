#include "toolbox/virtualbox.h"

#include "nomadkit/sys/env.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/registry.h"

namespace toolbox {

namespace {

bool Named(const std::optional<std::string>& folder) { return folder && !folder->empty(); }

}  // namespace

bool VirtualBoxNamed(const std::optional<std::string>& msi_install_path,
                     const std::optional<std::string>& install_path) {
  return Named(msi_install_path) || Named(install_path);
}

std::optional<std::string> MsiInstallPath(const std::optional<std::string>& install_dir) {
  if (!install_dir || install_dir->empty()) return std::nullopt;
  return nomadkit::sys::WithTrailingSeparator(*install_dir);
}

StartShVirtualBox VirtualBoxForStartSh(const std::optional<std::string>& msi_install_path,
                                       const std::optional<std::string>& install_path,
                                       const std::optional<std::string>& install_dir) {
  StartShVirtualBox v;
  if (Named(msi_install_path)) {
    v.via = "VBOX_MSI_INSTALL_PATH";
    v.dir = *msi_install_path;
  } else if (Named(install_path)) {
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
  return MsiInstallPath(nomadkit::sys::ReadMachineText(kVirtualBoxKey, kVirtualBoxInstallDir));
}

}  // namespace toolbox
