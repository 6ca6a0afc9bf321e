// What the processor and the system say about hardware virtualization.
#pragma once

namespace doctor {

enum class Tristate { kNo, kYes, kUnknown };

// Whether the firmware has enabled virtualization (VT-x, AMD-V): Windows 8
// and later answer; Windows 7 and other systems give kUnknown.
Tristate VirtualizationEnabledInFirmware();

// Whether this system runs under a hypervisor already (CPUID leaf 1, ECX bit
// 31): Hyper-V, WSL 2, a virtual machine. kUnknown off x86.
Tristate HypervisorPresent();

}  // namespace doctor
