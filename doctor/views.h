// What the doctor looks at, derived from the facts gathered so far: the
// paths of the machine's files, the VirtualBox that start.sh would find,
// the settings the launcher would pass on. The gathering asks for what these
// name, and the verdicts read them back, so both agree.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doctor/facts.h"
#include "doctor/machine_record.h"
#include "doctor/vbox_output.h"
#include "toolbox/virtualbox.h"

namespace doctor {

// The texts of NAME from the configuration's env (which the launcher sets
// over the inherited environment) or else from the environment, the name
// in any letter case; with where it came from.
struct Setting {
  std::string name;  // as written where it was found
  std::string value;
  bool from_config = false;
};
std::optional<Setting> LookUp(const Facts& f, std::string_view name);

std::string InfoPath(const Facts& f);             // nomadinfo.json
std::vector<std::string> LayoutPaths(const Facts& f);  // the application folder and its parts
std::string StoragePath(const Facts& f);          // data\storage
std::string MachineDir(const Facts& f);           // data\storage\machines\NAME
std::string MachineConfigPath(const Facts& f);    // ...\config.json
std::string DockerMachinePath(const Facts& f);    // app\docker-machine.exe
std::string CachedIsoPath(const Facts& f);        // data\storage\cache\boot2docker.iso
std::string AppIsoPath(const Facts& f);           // app\boot2docker.iso
std::string MachineIsoPath(const Facts& f);       // data\storage\machines\NAME\boot2docker.iso
// The image the machine boots: its own copy once it exists; before, the one
// its creation copies (the cache's, which the launcher seeds from the
// application folder's). Empty when there is none.
std::string ImageToBoot(const Facts& f);
std::vector<std::string> CertificatePaths(const Facts& f);  // ca.pem, cert.pem, server.pem
std::string MachineCaPath(const Facts& f);  // the CA's copy in the machine's folder

// Parses the machine's config.json as read into f->machine, or its error
// into f->machine_error; clears both without the file.
void TakeMachineConfig(Facts* f);
// The machine's config.json as parsed; nullopt when it is missing or unreadable.
const std::optional<MachineRecord>& Machine(const Facts& f);
// The VirtualBox machine's name: the recorded one, else the machine's.
std::string VmName(const Facts& f);

// How start.sh finds VBoxManage.exe (toolbox/virtualbox.h), from the
// settings the launcher passes on and the registry as gathered.
using toolbox::StartShVirtualBox;
StartShVirtualBox VirtualBoxForStartSh(const Facts& f);

// Where VirtualBox may be: start.sh's path, the registry's InstallDir, the
// default installation folder; first the one start.sh tries.
std::vector<std::string> VBoxManageCandidates(const Facts& f);
// The first candidate that is a file: the VBoxManage.exe the doctor asks.
std::optional<std::string> VBoxManageToAsk(const Facts& f);

// The answer of VBoxManage to args, when the doctor asked it.
const ProgramRun* VBoxAnswer(const Facts& f, const std::vector<std::string>& args);

// Whether "VBoxManage list vms" named the machine's VM.
bool VmRegistered(const Facts& f);
// The machines "list vms" names that VirtualBox cannot read.
std::vector<RegisteredVm> InaccessibleVms(const Facts& f);
std::vector<std::string> ShowInaccessibleArgs(const RegisteredVm& vm);  // showvminfo UUID

// The version "VBoxManage --version" gave, when the doctor asked.
std::optional<VBoxVersion> VirtualBoxVersion(const Facts& f);
// The service of VirtualBox's support driver for that version: VBoxDrv up
// to 6.1.32, VBoxSup from 6.1.34; empty when the version is unknown.
std::string SupportDriverOf(const std::optional<VBoxVersion>& version);

// Windows runs as Hyper-V's root partition (Hyper-V, WSL 2, memory
// integrity on this computer) / as the guest of a hypervisor (VMware,
// VirtualBox, Parallels, Hyper-V elsewhere, a cloud). Neither while the
// processor was not asked.
bool GuestOfHypervisor(const Facts& f);

// Hyper-V's management service, which docker-machine looks for on PATH
// before it creates a machine: <SystemRoot>\System32\vmms.exe.
std::string HyperVServicePath(const Facts& f);

// The arguments the doctor gives its programs.
std::vector<std::string> ShowVmInfoArgs(const Facts& f);
std::vector<std::string> StatusArgs(const Facts& f);

// The VirtualBox settings file of the machine where docker-machine creates
// it (<machine dir>\NAME\NAME.vbox), and its logs folder: LogFldr of
// showvminfo when VirtualBox knows the machine, else beside that file.
std::string DefaultVboxFile(const Facts& f);
std::string VmLogsFolder(const Facts& f);

// The folder part of a Windows path ("D:\a\b.vbox" -> "D:\a"), its
// separators kept and "" without one: sys::Dir cleans and writes the
// platform's separator, and the doctor shows Windows paths on every platform.
std::string FolderOf(std::string_view path);

}  // namespace doctor
