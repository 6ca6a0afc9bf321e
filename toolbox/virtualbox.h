// How start.sh finds VirtualBox, and the variable that makes it find an
// installed one.
//
// start.sh runs "${VBOX_MSI_INSTALL_PATH}VBoxManage.exe" when that variable
// is not empty, else "${VBOX_INSTALL_PATH}VBoxManage.exe"; docker-machine's
// VirtualBox driver looks in the same two. VirtualBox's installer sets
// VBOX_MSI_INSTALL_PATH system-wide (with a trailing backslash), but a
// console opened before the installation, or a profile that lost the
// variable, has neither, while the installation still records its folder as
// InstallDir in HKLM\SOFTWARE\Oracle\VirtualBox.
#pragma once

#include <optional>
#include <string>

namespace toolbox {

inline constexpr char kVirtualBoxKey[] = "SOFTWARE\\Oracle\\VirtualBox";
inline constexpr char kVirtualBoxInstallDir[] = "InstallDir";

// How start.sh finds VBoxManage.exe: the folder of VBOX_MSI_INSTALL_PATH or
// else VBOX_INSTALL_PATH, whichever is first set and not empty, with the file
// name appended as it is; when neither is, the launcher passes the
// registry's InstallDir on as VBOX_MSI_INSTALL_PATH (MsiInstallPath).
struct StartShVirtualBox {
  std::string via;        // the variable, "the registry", or empty when nothing names a folder
  std::string dir;        // as named (the registry's with its separator)
  std::string manage;     // the path start.sh tries
  bool backslash = true;  // dir ends with a separator
};
StartShVirtualBox VirtualBoxForStartSh(const std::optional<std::string>& msi_install_path,
                                       const std::optional<std::string>& install_path,
                                       const std::optional<std::string>& install_dir);

// Whether start.sh finds a folder in these variables' values (nullopt: unset).
bool VirtualBoxNamed(const std::optional<std::string>& msi_install_path,
                     const std::optional<std::string>& install_path);

// The value for VBOX_MSI_INSTALL_PATH from the registry's InstallDir: with a
// trailing backslash, added when missing; nullopt for a missing or empty one.
std::optional<std::string> MsiInstallPath(const std::optional<std::string>& install_dir);

// When neither variable names VirtualBox: the registry's InstallDir of
// VirtualBox (64-bit view) as MsiInstallPath makes it. The registry is read
// only then.
std::optional<std::string> VirtualBoxToName();

}  // namespace toolbox
