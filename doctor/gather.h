// The doctor's thin platform layer over its facts: reads what one check
// needs into the record, and nothing more. It only asks: files are read,
// never written; programs run hidden, with a time limit, and only with
// arguments that ask (versions, lists, status); the process environment is
// never changed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "doctor/facts.h"

namespace doctor {

// Reads the root folder as the launcher would, and the facts every check
// shares (the environment's relevant values, the time).
void GatherRoot(const std::string& root, Facts* f);

// Who asks, for how long each program may take.
struct Asking {
  std::string_view check;  // the check's name, recorded with each program run
  std::chrono::milliseconds limit;
};

// The facts each check decides from (checks.h); what an earlier check
// gathered is kept and not asked again.
void GatherLayout(const Asking& a, Facts* f);
void GatherConfiguration(const Asking& a, Facts* f);
void GatherRootFolder(const Asking& a, Facts* f);
void GatherVirtualBoxInstallation(const Asking& a, Facts* f);
void GatherHostNetwork(const Asking& a, Facts* f);
void GatherProxy(const Asking& a, Facts* f);
void GatherVirtualization(const Asking& a, Facts* f);
void GatherDockerMachine(const Asking& a, Facts* f);
void GatherVirtualBoxVm(const Asking& a, Facts* f);
void GatherBoot2DockerImage(const Asking& a, Facts* f);
void GatherCertificates(const Asking& a, Facts* f);

}  // namespace doctor
