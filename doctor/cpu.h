// What the processor and the system say about hardware virtualization.
#pragma once

#include <string>

namespace doctor {

enum class Tristate { kNo, kYes, kUnknown };

// Whether the firmware has enabled virtualization (VT-x, AMD-V): Windows 8
// and later answer; Windows 7 and other systems give kUnknown.
Tristate VirtualizationEnabledInFirmware();

// Whether this system runs under a hypervisor already (CPUID leaf 1, ECX bit
// 31): Hyper-V, WSL 2, a virtual machine. kUnknown off x86.
Tristate HypervisorPresent();

// The hypervisor's vendor text (CPUID leaf 0x40000000: "Microsoft Hv",
// "VMwareVMware", "VBoxVBoxVBox", "KVMKVMKVM"), and whether this system is
// Hyper-V's root partition, the one that may create partitions (leaf
// 0x40000003, EBX bit 0, for "Microsoft Hv" only); rather than a guest of a
// hypervisor. Empty / kUnknown without a hypervisor or off x86.
std::string HypervisorVendor();
Tristate HyperVRootPartition();

// The processor's vendor (CPUID leaf 0): "GenuineIntel", "AuthenticAMD";
// empty off x86.
std::string ProcessorVendor();

}  // namespace doctor
