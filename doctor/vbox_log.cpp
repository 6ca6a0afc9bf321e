#include "doctor/vbox_log.h"

#include <cctype>
#include <initializer_list>

#include "doctor/vbox_output.h"

namespace doctor {
namespace {

bool Has(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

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

bool IsErrorLine(std::string_view line) {
  return Has(line, "Power up failed") || Has(line, "VMSetError") || Has(line, "ERROR [COM]") ||
         Has(line, "VERR_") || Has(line, "Error ") || Has(line, "Error:") || Has(line, "rejecting");
}

bool AnyHas(const std::vector<std::string>& lines, std::initializer_list<std::string_view> parts) {
  for (const std::string& line : lines) {
    for (std::string_view part : parts) {
      if (Has(line, part)) return true;
    }
  }
  return false;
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

StartFailure ClassifyStartFailure(const std::vector<std::string>& vbox_log,
                                  const std::vector<std::string>& hardening_log) {
  if (vbox_log.empty() && hardening_log.empty()) return StartFailure::kNone;
  if (AnyHas(vbox_log, {"VERR_VMX_NO_VMX", "VERR_VMX_MSR_ALL_VMX_DISABLED", "VERR_VMX_MSR_VMX_DISABLED",
                        "VERR_SVM_DISABLED", "VERR_SVM_NO_SVM", "VERR_VMX_MSR_LOCKED_OR_DISABLED"})) {
    return StartFailure::kVirtualization;
  }
  if (AnyHas(vbox_log, {"VERR_VMX_IN_VMX_ROOT_MODE", "VERR_SVM_IN_USE", "VERR_NEM_", "Hyper-V"})) {
    return StartFailure::kHypervisor;
  }
  if (AnyHas(vbox_log, {"VERR_SUPDRV_", "VERR_VM_DRIVER_", "VERR_SUPLIB_", "VERR_SUP_DRIVERLESS"})) {
    return StartFailure::kDriver;
  }
  if (!hardening_log.empty() || AnyHas(vbox_log, {"VERR_SUP_VP_", "supR3Hardened"})) {
    return StartFailure::kHardening;
  }
  return StartFailure::kOther;
}

}  // namespace doctor
