// The doctor's checks, decided from the facts alone, in the order of the
// report. Each ends as ok, warn or FAIL, each finding with a stable id and,
// for warn and FAIL, one line of fix. None calls the platform: the record
// holds all they read (gather.h fills it).
#pragma once

#include <string_view>

#include "doctor/facts.h"
#include "doctor/report.h"

namespace doctor {

Check CheckLayout(const Facts& f);
Check CheckConfiguration(const Facts& f);
Check CheckRootFolder(const Facts& f);
Check CheckVirtualBox(const Facts& f);
Check CheckHostNetwork(const Facts& f);
Check CheckProxy(const Facts& f);
Check CheckVirtualization(const Facts& f);
Check CheckDockerMachine(const Facts& f);
Check CheckVirtualBoxVm(const Facts& f);
Check CheckCertificates(const Facts& f);

// The checks by name, in the report's order.
struct CheckStep {
  const char* name;
  Check (*decide)(const Facts&);
};
inline constexpr CheckStep kChecks[] = {
    {"Layout", CheckLayout},
    {"Configuration", CheckConfiguration},
    {"Root folder", CheckRootFolder},
    {"VirtualBox", CheckVirtualBox},
    {"Host network", CheckHostNetwork},
    {"Proxy", CheckProxy},
    {"Virtualization", CheckVirtualization},
    {"Docker machine", CheckDockerMachine},
    {"VirtualBox VM", CheckVirtualBoxVm},
    {"Certificates", CheckCertificates},
};

// A finding's text that says start.sh will fail: such a finding is a FAIL
// whatever its check made of it.
bool SaysStartShFails(std::string_view text);
// Raises every such warning of the check to FAIL.
void RaiseStartShFailures(Check* check);

}  // namespace doctor
