// The launcher's settings record: the Docker machine, under the configuration
// keys app.machine.*, with the defaults a fresh root folder runs with. The
// launcher decodes it from quayshell.yml; the doctor reads it the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nomadkit/settings_record.h"

namespace toolbox {

// The records machine and config are named in lower case after the keys of
// the file they are read from, unlike C++ types elsewhere.
struct machine : nomadkit::SettingsRecord {
  std::string Name = "default";
  std::string HostCIDR = "192.168.99.1/24";
  std::int64_t CPU = 1;
  std::int64_t Ram = 1024;
  std::int64_t Disk = 20000;
  std::string SharedName = "shared";
  bool OnExitStop = false;
  bool OnExitRemove = false;

  std::vector<nomadkit::SettingsField> Fields() override {
    return {
        {"name", &Name},
        {"host_cidr", &HostCIDR},
        {"cpu", &CPU},
        {"ram", &Ram},
        {"disk", &Disk},
        {"shared_name", &SharedName},
        {"on_exit_stop", &OnExitStop},
        {"on_exit_remove", &OnExitRemove},
    };
  }
};

// The launcher's settings record, the app section: not nomadkit::Config,
// which holds the whole file (common and app).
struct config : nomadkit::SettingsRecord {
  machine Machine;

  std::vector<nomadkit::SettingsField> Fields() override { return {{"machine", &Machine}}; }
};

}  // namespace toolbox
