// Everything the doctor's verdicts are decided from, gathered beforehand by
// the thin platform layer (gather.h): the root folder as the launcher reads
// it, environment values, files, each program's answer, registry values,
// services, network adapters, the volume and the processor. The verdicts
// (verdicts.h) read only this record, so each one can be tried on a record
// written by hand.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doctor/adapters.h"
#include "doctor/cpu.h"
#include "doctor/machine_record.h"
#include "doctor/service.h"
#include "doctor/volume.h"
#include "toolbox/machine_settings.h"
#include "toolbox/virtualbox.h"
#include "nomadkit/startup/root_reader.h"

namespace doctor {

// What became of one program the doctor ran.
struct ProgramRun {
  std::vector<std::string> checks;  // the checks that asked, the first one first
  std::string program;            // its full path
  std::vector<std::string> args;
  std::uint32_t exit_code = 0;
  std::string out;                // standard output, white space trimmed at both ends
  std::string err;                // standard error, likewise
  std::string failure;            // the runner's text when it did not end with 0; empty otherwise

  bool ok() const { return failure.empty(); }
};

// A path as the doctor found it. bytes holds the file's content when it was
// asked for and could be read: at most a limit, the end of long logs; or the
// part asked for, from offset on (a disk image's volume name).
struct FileFact {
  bool file = false;
  bool folder = false;
  std::optional<std::string> bytes;
  std::string read_error;
  std::uint64_t offset = 0;  // where bytes begin in the file
  std::uint64_t size = 0;    // the file's size when it was found
};

struct Facts {
  nomadkit::RootReading root;
  toolbox::config settings;

  // Inherited environment variables, by their name in upper case; unset
  // ones are absent.
  std::map<std::string, std::string> env;
  // By path as the doctor built it.
  std::map<std::string, FileFact> files;
  std::vector<ProgramRun> runs;
  // The machine's config.json, read once and parsed once (TakeMachineConfig,
  // views.h): its record, or why it could not be read; neither without a
  // file.
  std::optional<MachineRecord> machine;
  std::string machine_error;
  // HKEY_LOCAL_MACHINE values, by "KEY\name".
  std::map<std::string, std::string> registry_texts;
  std::map<std::string, std::uint32_t> registry_numbers;
  // Services by name.
  std::map<std::string, ServiceState> services;

  std::vector<Adapter> adapters;
  std::optional<VolumeInfo> volume;
  std::string volume_error;
  Tristate hypervisor = Tristate::kUnknown;  // CPUID's hypervisor bit
  std::string hypervisor_vendor;             // "Microsoft Hv", "VMwareVMware", ...; empty when unknown
  Tristate hyperv_root = Tristate::kUnknown; // Hyper-V's root partition rather than a guest
  std::string processor_vendor;              // "GenuineIntel", "AuthenticAMD"
  Tristate firmware = Tristate::kUnknown;    // virtualization enabled in the firmware
  std::int64_t now = 0;                      // seconds since 1970, UTC
  // Whether the root folder's and the user profile's paths fit the ANSI
  // code page, and its number.
  Tristate root_in_ansi = Tristate::kUnknown;
  Tristate profile_in_ansi = Tristate::kUnknown;
  unsigned ansi_code_page = 0;

  // Look-ups; nullptr / nullopt / false for what was not gathered.
  std::optional<std::string> Env(std::string_view name) const;
  const FileFact* File(const std::string& path) const;
  bool IsFile(const std::string& path) const;
  bool IsFolder(const std::string& path) const;
  const std::string* Bytes(const std::string& path) const;
  const ProgramRun* Ran(const std::string& program, const std::vector<std::string>& args) const;
  std::optional<std::string> RegistryText(std::string_view key, std::string_view name) const;
  std::optional<std::uint32_t> RegistryNumber(std::string_view key, std::string_view name) const;
  ServiceState Service(const std::string& name) const;
};

// The registry keys and values the doctor reads.
inline constexpr const char* kVirtualBoxKey = toolbox::kVirtualBoxKey;
inline constexpr char kDeviceGuardKey[] = "SYSTEM\\CurrentControlSet\\Control\\DeviceGuard";
inline constexpr char kMemoryIntegrityKey[] =
    "SYSTEM\\CurrentControlSet\\Control\\DeviceGuard\\Scenarios\\HypervisorEnforcedCodeIntegrity";
// VirtualBox's support driver: VBoxDrv up to 6.1.32, VBoxSup from 6.1.34
// on; and the host-only adapters' driver: VBoxNetAdp6 (NDIS6) from 5.2 on,
// VBoxNetAdp (NDIS5) where the installer chose the old one.
inline constexpr const char* kVirtualBoxDrivers[] = {"VBoxSup", "VBoxDrv"};
inline constexpr const char* kHostOnlyDrivers[] = {"VBoxNetAdp6", "VBoxNetAdp"};

}  // namespace doctor
