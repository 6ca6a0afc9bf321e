// The state of a Windows service or driver, asked of the service manager.
#pragma once

#include <string_view>

namespace doctor {

enum class ServiceState { kNotInstalled, kRunning, kStopped, kOther, kUnknown };

// kUnknown where the service manager cannot be asked (and on systems
// without one).
ServiceState QueryServiceState(std::string_view name);

}  // namespace doctor
