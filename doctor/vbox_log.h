// A virtual machine's VirtualBox logs (Logs\VBox.log, Logs\VBoxHardening.log
// in the machine's VirtualBox folder): the lines that say why it did not
// start, and what usually lies behind them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace doctor {

// The lines of a log that report an error ("Power up failed", VMSetError,
// "ERROR [COM]", VERR_ codes, the hardening's "Error" and "rejecting"),
// their time stamp removed, the last max_lines of them in order.
std::vector<std::string> LastErrorLines(std::string_view log, std::size_t max_lines = 3);

enum class StartFailure {
  kNone,            // no error line
  kVirtualization,  // VT-x / AMD-V disabled or missing
  kHypervisor,      // another hypervisor (Hyper-V) holds the processor's virtualization
  kDriver,          // VirtualBox's support driver not loaded or not reachable
  kHardening,       // the hardening rejected a DLL (antivirus, an unsigned DLL)
  kOther,
};

// What the error lines of VBox.log and VBoxHardening.log point at.
StartFailure ClassifyStartFailure(const std::vector<std::string>& vbox_log,
                                  const std::vector<std::string>& hardening_log);

}  // namespace doctor
