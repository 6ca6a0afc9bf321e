/*
 * Reads the hypervisor bit from CPUID; kUnknown if the processor lacks leaf 1 or the build is not
 * for x86.
 */
#include "doctor/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace doctor {

Tristate HypervisorPresent() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return Tristate::kUnknown;
  return (ecx & (1u << 31)) != 0 ? Tristate::kYes : Tristate::kNo;
#else
  return Tristate::kUnknown;
#endif
}

}  // namespace doctor
