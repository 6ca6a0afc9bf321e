// The doctor's checks in the report's order, one row each: its name, the
// facts it gathers (gather.h) and how it decides from them (verdicts.h). A
// new check is one row and its two functions.
#pragma once

#include "doctor/gather.h"
#include "doctor/verdicts.h"

namespace doctor {

struct CheckRow {
  const char* name;
  void (*gather)(const Asking&, Facts*);
  Check (*decide)(const Facts&);
};

inline constexpr CheckRow kChecks[] = {
    {"Layout", GatherLayout, CheckLayout},
    {"Configuration", GatherConfiguration, CheckConfiguration},
    {"Root folder", GatherRootFolder, CheckRootFolder},
    {"VirtualBox", GatherVirtualBoxInstallation, CheckVirtualBox},
    {"Host network", GatherHostNetwork, CheckHostNetwork},
    {"Proxy", GatherProxy, CheckProxy},
    {"Virtualization", GatherVirtualization, CheckVirtualization},
    {"Docker machine", GatherDockerMachine, CheckDockerMachine},
    {"VirtualBox VM", GatherVirtualBoxVm, CheckVirtualBoxVm},
    {"Boot2Docker image", GatherBoot2DockerImage, CheckBoot2DockerImage},
    {"Certificates", GatherCertificates, CheckCertificates},
};

}  // namespace doctor
