// What a Docker machine's config.json (data\storage\machines\NAME\config.json)
// records beyond its paths: the VirtualBox machine's name, its host-only
// network, its last address and the environment its Docker engine was given
// (start.sh passes HTTP_PROXY, HTTPS_PROXY and NO_PROXY there as
// --engine-env at creation).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/error.h"

namespace doctor {

struct MachineRecord {
  std::string MachineName;   // Driver.MachineName
  std::string HostOnlyCIDR;  // Driver.HostOnlyCIDR: "192.168.99.1/24"
  std::string IPAddress;     // Driver.IPAddress: the address of its last start
  std::vector<std::string> EngineEnv;  // HostOptions.EngineOptions.Env: "NAME=value"
};

nomadkit::Result<MachineRecord> ReadMachineRecord(std::string_view json);

// The value of NAME (any letter case) in a list of "NAME=value" entries;
// false when none names it.
bool EngineEnvValue(const std::vector<std::string>& env, std::string_view name, std::string* value);

}  // namespace doctor
