#include "doctor/registry.h"

#include "nomadkit/sys/registry.h"

namespace doctor {

std::optional<std::string> ReadMachineText(std::string_view key, std::string_view name) {
  return nomadkit::sys::ReadMachineText(key, name);
}

}  // namespace doctor
