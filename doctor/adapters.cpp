#include "doctor/adapters.h"

namespace doctor {

bool IsVirtualBoxHostOnly(const Adapter& a) {
  return a.description.find("VirtualBox Host-Only") != std::string::npos ||
         a.name.find("VirtualBox Host-Only") != std::string::npos;
}

}  // namespace doctor
