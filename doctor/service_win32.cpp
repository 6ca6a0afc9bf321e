#include "doctor/service.h"

#include <windows.h>

#include <memory>
#include <type_traits>

#include "nomadkit/sys/wide.h"

namespace doctor {
namespace {

struct ServiceCloser {
  void operator()(SC_HANDLE h) const { CloseServiceHandle(h); }
};
using ScopedService = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceCloser>;

}  // namespace

ServiceState QueryServiceState(std::string_view name) {
  auto [wname, err] = nomadkit::sys::Widen(name);
  if (err) return ServiceState::kUnknown;
  ScopedService manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return ServiceState::kUnknown;
  ScopedService service(OpenServiceW(manager.get(), wname.c_str(), SERVICE_QUERY_STATUS));
  if (!service) {
    return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST ? ServiceState::kNotInstalled : ServiceState::kUnknown;
  }
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(service.get(), &status)) return ServiceState::kUnknown;
  switch (status.dwCurrentState) {
    case SERVICE_RUNNING: return ServiceState::kRunning;
    case SERVICE_STOPPED: return ServiceState::kStopped;
    default: return ServiceState::kOther;
  }
}

}  // namespace doctor
