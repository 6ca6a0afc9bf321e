/*
 * Gives kUnknown for the firmware setting, without asking the system.
 */
#include "doctor/cpu.h"

namespace doctor {

Tristate VirtualizationEnabledInFirmware() { return Tristate::kUnknown; }

}  // namespace doctor
