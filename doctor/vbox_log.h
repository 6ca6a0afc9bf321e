// A virtual machine's VirtualBox logs (Logs\VBox.log, Logs\VBoxHardening.log
// in the machine's VirtualBox folder): the lines that say why it did not
// start, and what lies behind them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace doctor {

// The lines of a log that report an error ("Power up failed", VMSetError,
// "ERROR [COM]", VERR_ codes, and the hardening's fatal "Error N in F!"
// with the lines that explain it), their time stamp removed, the last
// max_lines of them in order. The hardening's notes of a start that goes
// on (a DLL it refused to load, a file of its cache it could not open) are
// not errors.
std::vector<std::string> LastErrorLines(std::string_view log, std::size_t max_lines = 3);

// Whether VBoxHardening.log tells of a start the hardening stopped: its
// "Error N in F! (enmWhat=N)" line. A good start leaves the log without one.
bool HardeningStopped(std::string_view hardening_log);
// Whether VBox.log tells of a start that failed ("Power up failed").
bool PowerUpFailed(std::string_view vbox_log);

enum class StartFailure {
  kNone,               // no error line
  kVirtualization,     // VT-x / AMD-V disabled in the firmware or missing
  kVtxNotEnabled,      // the firmware left VT-x locked off: it could not be switched on
  kVtxWithTxt,         // VT-x could not be switched on in SMX mode (Intel TXT)
  kUnsupportedCpu,     // the processor cannot run VirtualBox's machines
  kHyperVNoPlatform,   // Hyper-V holds VT-x, and the Windows Hypervisor Platform is off
  kHyperVRawMode,      // VirtualBox 5.2 beside Hyper-V (no raw mode under Hyper-V's root)
  kHypervisor,         // another hypervisor holds the processor's virtualization
  kDriverStopped,      // VirtualBox's support driver is not running
  kDriver,             // the support driver answers wrongly (versions mixed, damaged)
  kHardening,          // the hardening refused the process (antivirus, an unsigned DLL)
  kNetworkFilter,      // the host-only adapter lacks VirtualBox's network filter
  kOther,
};

// What VBox.log and VBoxHardening.log, read whole, point at.
StartFailure ClassifyStartFailure(std::string_view vbox_log, std::string_view hardening_log);

// The host-only adapter of "Failed to open/create the internal network
// 'HostInterfaceNetworking-NAME'" in VBox.log; empty without that line.
std::string AdapterWithoutFilter(std::string_view vbox_log);

}  // namespace doctor
