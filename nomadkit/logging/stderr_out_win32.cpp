#include <windows.h>

#include "nomadkit/logging/stderr_out.h"
#include "nomadkit/sys/syserr.h"

namespace nomadkit::logging {

Error WriteStderr(std::string_view bytes) {
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return {};  // no standard error to write to
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr)) {
      return sys::PathError("write", "/dev/stderr", sys::LastErrorCode());
    }
    bytes.remove_prefix(n);
  }
  return {};
}

}  // namespace nomadkit::logging
