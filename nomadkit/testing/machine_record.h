// Test support: a settings record of the frame's tests' own, so the frame is
// tested without an application on top of it. It holds a field of every kind
// (text, integer, boolean, a nested record) under app.machine.*, and kSample
// is the sample configuration the frame writes for its defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nomadkit/settings_record.h"

namespace nomadkit::testutil {

struct MachineRecord : SettingsRecord {
  std::string Name = "default";
  std::string HostCIDR = "192.168.99.1/24";
  std::int64_t CPU = 1;
  std::int64_t Ram = 1024;
  std::int64_t Disk = 20000;
  std::string SharedName = "shared";
  bool OnExitStop = false;
  bool OnExitRemove = false;

  std::vector<SettingsField> Fields() override {
    return {{"name", &Name}, {"host_cidr", &HostCIDR}, {"cpu", &CPU}, {"ram", &Ram}, {"disk", &Disk},
            {"shared_name", &SharedName}, {"on_exit_stop", &OnExitStop},
            {"on_exit_remove", &OnExitRemove}};
  }
};

// The app section: the machine record under "machine".
struct AppRecord : SettingsRecord {
  MachineRecord Machine;

  std::vector<SettingsField> Fields() override { return {{"machine", &Machine}}; }
};

inline constexpr char kSample[] =
    "common:\n"
    "  args: []\n"
    "  env: {}\n"
    "  app_path: \"\"\n"
    "app:\n"
    "  machine:\n"
    "    name: default\n"
    "    host_cidr: 192.168.99.1/24\n"
    "    cpu: 1\n"
    "    ram: 1024\n"
    "    disk: 20000\n"
    "    shared_name: shared\n"
    "    on_exit_stop: false\n"
    "    on_exit_remove: false\n";

}  // namespace nomadkit::testutil
