#include "doctor/vbox_log.h"

#include <cctype>
#include <initializer_list>

#include "doctor/vbox_output.h"

namespace doctor {
namespace {

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool HasAny(std::string_view text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (Has(text, part)) return true;
  }
  return false;
}

// "00:00:01.234567 " and VBoxHardening's "1a2c.3d4: " come before the text.
std::string_view WithoutStamp(std::string_view line) {
  std::size_t i = 0;
  bool digit = false;
  while (i < line.size() && (std::isxdigit(static_cast<unsigned char>(line[i])) || line[i] == ':' ||
                             line[i] == '.')) {
    digit = digit || std::isdigit(static_cast<unsigned char>(line[i]));
    ++i;
  }
  if (digit && i < line.size() && line[i] == ' ') {
    line.remove_prefix(i + 1);
  }
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

// The hardening's fatal line: "Error -101 in supR3HardenedWinReSpawn!
// (enmWhat=3)", the number signed decimal.
bool IsHardeningFatal(std::string_view text) {
  std::size_t at = 0;
  while ((at = text.find("Error ", at)) != std::string_view::npos) {
    std::size_t i = at + 6;
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i > digits && text.substr(i).starts_with(" in ") && Has(text.substr(i), "!")) return true;
    at += 6;
  }
  return false;
}

bool IsErrorLine(std::string_view text) {
  return HasAny(text, {"Power up failed", "VMSetError", "ERROR [COM]", "VERR_", ") failed: 0x", "Try 'sc.exe"}) ||
         IsHardeningFatal(text);
}

}  // namespace

std::vector<std::string> LastErrorLines(std::string_view log, std::size_t max_lines) {
  std::vector<std::string> out;
  for (std::string_view line : TextLines(log)) {
    const std::string_view text = WithoutStamp(line);
    if (!text.empty() && IsErrorLine(text)) out.emplace_back(text);
  }
  if (out.size() > max_lines) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(max_lines));
  return out;
}

bool HardeningStopped(std::string_view hardening_log) {
  for (std::string_view line : TextLines(hardening_log)) {
    if (IsHardeningFatal(line)) return true;
  }
  return false;
}

bool PowerUpFailed(std::string_view vbox_log) { return Has(vbox_log, "Power up failed"); }

StartFailure ClassifyStartFailure(std::string_view vbox_log, std::string_view hardening_log) {
  const bool hardening = HardeningStopped(hardening_log);
  if (!hardening && LastErrorLines(vbox_log, 1).empty()) return StartFailure::kNone;
  if (hardening) {
    // enmWhat=3 is the opening of the driver; the stub device missing means
    // the driver does not run at all.
    if (HasAny(hardening_log, {"(enmWhat=3)", "VBoxDrvStub) failed: 0xc0000034", "sc.exe"})) {
      return StartFailure::kDriverStopped;
    }
    return StartFailure::kHardening;
  }
  if (Has(vbox_log, "VERR_SUPDRV_NO_RAW_MODE_HYPER_V_ROOT")) return StartFailure::kHyperVRawMode;
  if (Has(vbox_log, "VERR_INTNET_FLT_IF_NOT_FOUND")) return StartFailure::kNetworkFilter;
  if (HasAny(vbox_log, {"VERR_VMX_NO_VMX", "VERR_SVM_NO_SVM"}) && Has(vbox_log, "VERR_NEM_") &&
      !Has(vbox_log, "Not in a hypervisor partition")) {
    // The processor's virtualization is there but taken: Windows itself runs
    // under Hyper-V, whose platform API VirtualBox could not use.
    return StartFailure::kHyperVNoPlatform;
  }
  if (HasAny(vbox_log, {"VERR_VMX_IN_VMX_ROOT_MODE", "VERR_SVM_IN_USE"})) return StartFailure::kHypervisor;
  if (Has(vbox_log, "VERR_VMX_MSR_SMX_VMX_ENABLE_FAILED")) return StartFailure::kVtxWithTxt;
  if (HasAny(vbox_log, {"VERR_VMX_MSR_LOCKING_FAILED", "VERR_VMX_MSR_VMX_ENABLE_FAILED"})) {
    return StartFailure::kVtxNotEnabled;
  }
  if (HasAny(vbox_log, {"VERR_VMX_NO_VMX", "VERR_VMX_MSR_ALL_VMX_DISABLED", "VERR_VMX_MSR_VMX_DISABLED",
                   "VERR_SVM_DISABLED", "VERR_SVM_NO_SVM"})) {
    return StartFailure::kVirtualization;
  }
  if (Has(vbox_log, "VERR_UNSUPPORTED_CPU")) return StartFailure::kUnsupportedCpu;
  if (Has(vbox_log, "VERR_NEM_")) return StartFailure::kHypervisor;
  if (HasAny(vbox_log, {"VERR_VM_DRIVER_NOT_INSTALLED", "VERR_VM_DRIVER_LOAD_ERROR"})) return StartFailure::kDriverStopped;
  if (HasAny(vbox_log, {"VERR_SUPDRV_", "VERR_VM_DRIVER_", "VERR_SUPLIB_"})) return StartFailure::kDriver;
  if (Has(vbox_log, "VERR_SUP_VP_")) return StartFailure::kHardening;
  return StartFailure::kOther;
}

std::string AdapterWithoutFilter(std::string_view vbox_log) {
  constexpr std::string_view kLead = "Failed to open/create the internal network 'HostInterfaceNetworking-";
  const std::size_t at = vbox_log.find(kLead);
  if (at == std::string_view::npos) return "";
  const std::string_view rest = vbox_log.substr(at + kLead.size());
  const std::size_t end = rest.find_first_of("'\r\n");
  if (end == std::string_view::npos || rest[end] != '\'') return "";
  return std::string(rest.substr(0, end));
}

}  // namespace doctor
