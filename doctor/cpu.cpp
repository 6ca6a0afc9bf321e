/*
 * Asks the processor through CPUID about vendors and a hypervisor; off x86 the answers are empty
 * or kUnknown. HyperVRootPartition builds on HypervisorVendor and that on HypervisorPresent, so
 * the hypervisor leaves are read only once ECX bit 31 has announced them.
 */
#include "doctor/cpu.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace doctor {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// Twelve bytes of three registers, as CPUID writes vendor texts.
std::string VendorText(unsigned a, unsigned b, unsigned c) {
  // The thirteenth byte stays zero and ends the text.
  char text[13] = {};
  std::memcpy(text, &a, 4);
  std::memcpy(text + 4, &b, 4);
  std::memcpy(text + 8, &c, 4);
  std::string out(text);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}
#endif

}  // namespace

Tristate HypervisorPresent() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return Tristate::kUnknown;
  return (ecx & (1u << 31)) != 0 ? Tristate::kYes : Tristate::kNo;
#else
  return Tristate::kUnknown;
#endif
}

std::string HypervisorVendor() {
#if defined(__x86_64__) || defined(__i386__)
  if (HypervisorPresent() != Tristate::kYes) return "";
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // The hypervisor leaves lie above the processor's own: __get_cpuid would
  // refuse them.
  __cpuid(0x40000000, eax, ebx, ecx, edx);
  return VendorText(ebx, ecx, edx);
#else
  return "";
#endif
}

Tristate HyperVRootPartition() {
#if defined(__x86_64__) || defined(__i386__)
  if (HypervisorVendor() != "Microsoft Hv") return Tristate::kUnknown;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(0x40000000, eax, ebx, ecx, edx);
  // EAX of the first hypervisor leaf is the highest one there is, so a lower number leaves
  // 0x40000003 unanswered.
  if (eax < 0x40000003) return Tristate::kUnknown;
  __cpuid(0x40000003, eax, ebx, ecx, edx);
  return (ebx & 1u) != 0 ? Tristate::kYes : Tristate::kNo;
#else
  return Tristate::kUnknown;
#endif
}

std::string ProcessorVendor() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return "";
  // Leaf 0 spells its text in the order EBX, EDX, ECX ("Genu", "ineI", "ntel"), unlike the
  // hypervisor leaf.
  return VendorText(ebx, edx, ecx);
#else
  return "";
#endif
}

}  // namespace doctor
