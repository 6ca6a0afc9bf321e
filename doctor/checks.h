// The doctor's checks, in the order of the report. Each looks at the root
// folder as the launcher would read it and at the machine, and ends as ok,
// warn or FAIL with one line of fix. None writes anything; programs run
// hidden, with a time limit, and only to ask (versions, lists, status).
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "doctor/report.h"
#include "launcher/machine_settings.h"
#include "nomadkit/startup/root_reader.h"

namespace doctor {

// The root folder as the launcher reads it. The reading's configuration
// refers to settings, so the two live together.
struct Context {
  quayshell::config settings;
  nomadkit::RootReading root;
  std::chrono::milliseconds time_limit{20000};  // for each program run

  std::string StoragePath() const;  // data\storage
};

// Reads root as the launcher would, into ctx.
void ReadContext(const std::string& root, Context* ctx);

// Where VBoxManage.exe was found, by CheckVirtualBox.
struct VirtualBox {
  std::string manage;  // the full path of VBoxManage.exe
  std::string via;     // VBOX_MSI_INSTALL_PATH, VBOX_INSTALL_PATH or the registry
};

Check CheckLayout(const Context& ctx);
Check CheckConfiguration(const Context& ctx);
Check CheckRootFolder(const Context& ctx);
Check CheckVirtualBox(const Context& ctx, std::optional<VirtualBox>* found);
Check CheckHostNetwork(const Context& ctx, const std::optional<VirtualBox>& vbox);
Check CheckProxy(const Context& ctx);
Check CheckVirtualization();
Check CheckDockerMachine(const Context& ctx);

// The texts of NAME from the configuration's env (which the launcher sets
// over the inherited environment) or else from the environment, the name
// in any letter case; with where it came from.
struct Setting {
  std::string name;   // as written where it was found
  std::string value;
  bool from_config = false;
};
std::optional<Setting> LookUp(const Context& ctx, std::string_view name);

}  // namespace doctor
