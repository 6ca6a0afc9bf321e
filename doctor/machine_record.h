// What a Docker machine's config.json (data\storage\machines\NAME\config.json)
// records: the paths of its creation, the VirtualBox machine's name, its host-only
// network, its last address and the environment its Docker engine was given
// (start.sh passes HTTP_PROXY, HTTPS_PROXY and NO_PROXY there as
// --engine-env at creation).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "doctor/machine_paths.h"
#include "nomadkit/error.h"

namespace doctor {

struct MachineRecord {
  std::string MachineName;   // Driver.MachineName
  std::string HostOnlyCIDR;  // Driver.HostOnlyCIDR: "192.168.99.1/24"
  std::string IPAddress;     // Driver.IPAddress: the address of its last start
  std::vector<std::string> EngineEnv;  // HostOptions.EngineOptions.Env: "NAME=value"
  // Driver.StorePath and, under HostOptions.AuthOptions, StorePath,
  // CaCertPath and CertDir, those that are present as texts.
  std::vector<RecordedPath> Paths;
};

// The one reader of config.json; an error for a file that is no JSON object.
nomadkit::Result<MachineRecord> ReadMachineRecord(std::string_view json);

// The value of NAME (any letter case) in a list of "NAME=value" entries;
// false when none names it.
bool EngineEnvValue(const std::vector<std::string>& env, std::string_view name, std::string* value);

}  // namespace doctor
