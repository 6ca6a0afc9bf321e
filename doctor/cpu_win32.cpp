#include "doctor/cpu.h"

#include <windows.h>
#include <versionhelpers.h>

namespace doctor {

Tristate VirtualizationEnabledInFirmware() {
  // Before Windows 8 the feature number is unknown to the system, which then
  // answers "no" for it.
  if (!IsWindows8OrGreater()) return Tristate::kUnknown;
#ifndef PF_VIRT_FIRMWARE_ENABLED
  constexpr DWORD PF_VIRT_FIRMWARE_ENABLED = 21;
#endif
  return IsProcessorFeaturePresent(PF_VIRT_FIRMWARE_ENABLED) ? Tristate::kYes : Tristate::kNo;
}

}  // namespace doctor
