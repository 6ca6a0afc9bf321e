// How each of the doctor's checks decides, from the facts alone. Each ends
// as ok, warn or FAIL, each finding with a stable id, its verdict chosen
// where it is made, and, for warn and FAIL, one line of fix. None calls the
// platform: the record holds all they read (gather.h fills it; checks.h
// pairs the two).
#pragma once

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
Check CheckBoot2DockerImage(const Facts& f);
Check CheckCertificates(const Facts& f);

}  // namespace doctor
