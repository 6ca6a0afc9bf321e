#include "doctor/service.h"

namespace doctor {

ServiceState QueryServiceState(std::string_view) { return ServiceState::kUnknown; }

}  // namespace doctor
