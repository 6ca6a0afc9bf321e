#include "doctor/service.h"

#include <windows.h>

#include "nomadkit/sys/system_library_win32.h"
#include "nomadkit/sys/wide.h"

namespace doctor {
namespace {

using OpenSCManagerWFn = SC_HANDLE(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
using OpenServiceWFn = SC_HANDLE(WINAPI*)(SC_HANDLE, LPCWSTR, DWORD);
using QueryServiceStatusFn = BOOL(WINAPI*)(SC_HANDLE, LPSERVICE_STATUS);
using CloseServiceHandleFn = BOOL(WINAPI*)(SC_HANDLE);

// The service manager's functions of advapi32.dll, which the doctor does not
// import: loaded from the system folder when a service is asked about.
struct ServiceApi {
  OpenSCManagerWFn open_manager = nullptr;
  OpenServiceWFn open_service = nullptr;
  QueryServiceStatusFn query = nullptr;
  CloseServiceHandleFn close = nullptr;

  bool Load() {
    HMODULE dll = nomadkit::sys::LoadSystemLibrary(L"advapi32.dll");
    if (dll == nullptr) return false;
    using nomadkit::sys::Lookup;
    open_manager = Lookup<OpenSCManagerWFn>(dll, "OpenSCManagerW");
    open_service = Lookup<OpenServiceWFn>(dll, "OpenServiceW");
    query = Lookup<QueryServiceStatusFn>(dll, "QueryServiceStatus");
    close = Lookup<CloseServiceHandleFn>(dll, "CloseServiceHandle");
    return open_manager != nullptr && open_service != nullptr && query != nullptr && close != nullptr;
  }
};

// A service manager or service handle, closed when it goes.
class ScopedService {
 public:
  ScopedService(const ServiceApi& api, SC_HANDLE handle) : api_(api), handle_(handle) {}
  ~ScopedService() {
    if (handle_ != nullptr) api_.close(handle_);
  }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;
  SC_HANDLE get() const { return handle_; }

 private:
  const ServiceApi& api_;
  SC_HANDLE handle_;
};

}  // namespace

ServiceState QueryServiceState(std::string_view name) {
  auto [wname, err] = nomadkit::sys::Widen(name);
  if (err) return ServiceState::kUnknown;
  ServiceApi api;
  if (!api.Load()) return ServiceState::kUnknown;
  ScopedService manager(api, api.open_manager(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (manager.get() == nullptr) return ServiceState::kUnknown;
  ScopedService service(api, api.open_service(manager.get(), wname.c_str(), SERVICE_QUERY_STATUS));
  if (service.get() == nullptr) {
    return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST ? ServiceState::kNotInstalled : ServiceState::kUnknown;
  }
  SERVICE_STATUS status{};
  if (!api.query(service.get(), &status)) return ServiceState::kUnknown;
  switch (status.dwCurrentState) {
    case SERVICE_RUNNING: return ServiceState::kRunning;
    case SERVICE_STOPPED: return ServiceState::kStopped;
    default: return ServiceState::kOther;
  }
}

}  // namespace doctor
