// The doctor's verdicts decided from records of facts written by hand: a
// healthy root folder and machine, and each cause of a Docker Toolbox that
// will not come up made from it by one change, with the verdict, the stable
// id and the fix it must give.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doctor/certificate.h"
#include "doctor/testdata/certificates.h"
#include "doctor/facts.h"
#include "doctor/verdicts.h"
#include "doctor/views.h"

namespace doctor {
namespace {

constexpr char kManage[] = "C:\\VBox\\VBoxManage.exe";
constexpr char kDockerMachine[] = "D:\\dt\\app\\docker-machine.exe";
constexpr char kMachineDir[] = "D:\\dt\\data\\storage\\machines\\default";
constexpr char kConfig[] = "D:\\dt\\data\\storage\\machines\\default\\config.json";
constexpr char kVboxFile[] = "D:\\dt\\data\\storage\\machines\\default\\default\\default.vbox";
constexpr char kLogs[] = "D:\\dt\\data\\storage\\machines\\default\\default\\Logs";

using testdata::kServerPem;  // for 192.168.99.100, valid until 2029-11-30

// The same dates, no alternative names.
constexpr char kCaPem[] =
    "-----BEGIN CERTIFICATE-----\r\n"
    "MIIBfTCCASOgAwIBAgIUKLMy7oJRt3iXpsXYUDcjtvcdGdQwCgYIKoZIzj0EAwIw\r\n"
    "FDESMBAGA1UECgwJcXVheXNoZWxsMB4XDTI2MTIxNjIyNTM0OFoXDTI5MTEzMDIy\r\n"
    "NTM0OFowFDESMBAGA1UECgwJcXVheXNoZWxsMFkwEwYHKoZIzj0CAQYIKoZIzj0D\r\n"
    "AQcDQgAEMnlRqUa5OMy0EthilO9HEhJtXi/xyqmQVb28MUYhwhBCSNJ9ZoetpZ3D\r\n"
    "wudmqxeXcHTy3mmzgk79w5yMOoI076NTMFEwHQYDVR0OBBYEFPmgLl8gUwrJ/dfX\r\n"
    "FA8TUkYKCdVFMB8GA1UdIwQYMBaAFPmgLl8gUwrJ/dfXFA8TUkYKCdVFMA8GA1Ud\r\n"
    "EwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDSAAwRQIhAMyZK5tJvOZEx/9Kxc969bd8\r\n"
    "7vuM6kcvZjDo5XUiFxH/AiAy3dJTYT9/a9q0ivl00endDKnsnXlGn3UKMvr1uCCF\r\n"
    "cw==\r\n"
    "-----END CERTIFICATE-----\r\n";

std::int64_t At(const char* utc) {  // "YYYYMMDDHHMMSSZ"
  std::int64_t s = 0;
  EXPECT_TRUE(ParseAsn1Time(utc, true, &s)) << utc;
  return s;
}

// docker-machine 0.16's config.json of a VirtualBox machine, shortened.
std::string ConfigJson(const std::string& store = "D:\\\\dt\\\\data\\\\storage", const std::string& cidr = "192.168.99.1/24",
                       const std::string& env = "") {
  return R"({"ConfigVersion": 3, "Driver": {"IPAddress": "192.168.99.100", "MachineName": "default",
    "SSHUser": "docker", "StorePath": ")" + store + R"(", "HostOnlyCIDR": ")" + cidr + R"(",
    "HostOnlyNicType": "82540EM"},
  "DriverName": "virtualbox",
  "HostOptions": {"EngineOptions": {"Env": [)" + env + R"(], "InsecureRegistry": []},
    "AuthOptions": {"CertDir": ")" + store + R"(\\certs", "CaCertPath": ")" + store + R"(\\certs\\ca.pem",
      "StorePath": ")" + store + R"(\\machines\\default"}},
  "Name": "default"})";
}

constexpr char kHostOnlyIfs[] =
    "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
    "GUID:            786f6276-656e-4074-8000-0a0027000000\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.99.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "MediumType:      Ethernet\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter\r\n"
    "\r\n";

std::string ShowVmInfo(const std::string& state = "running",
                       const std::string& cfg = "D:\\\\dt\\\\data\\\\storage\\\\machines\\\\default\\\\default\\\\default.vbox",
                       const std::string& adapter = "VirtualBox Host-Only Ethernet Adapter") {
  return "name=\"default\"\r\n"
         "UUID=\"5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11\"\r\n"
         "CfgFile=\"" + cfg + "\"\r\n"
         "memory=1024\r\n"
         "nic1=\"nat\"\r\n"
         "nic2=\"hostonly\"\r\n"
         "hostonlyadapter2=\"" + adapter + "\"\r\n"
         "VMState=\"" + state + "\"\r\n"
         "VMStateChangeTime=\"2026-12-16T20:11:05.123000000\"\r\n";
}

// A healthy root folder D:\dt with its machine running.
struct Record {
  Facts f;

  Record() {
    f.root.RootPath = "D:\\dt";
    f.root.AppPath = "D:\\dt\\app";
    f.root.DataPath = "D:\\dt\\data";
    f.root.Info.Name = "Docker Toolbox";
    f.root.Info.Version = "19.03.1";
    f.root.Info.Release = "1";
    f.now = At("20270601120000Z");
    f.env["VBOX_MSI_INSTALL_PATH"] = "C:\\VBox\\";
    f.env["PROGRAMFILES"] = "C:\\Program Files";
    f.hypervisor = Tristate::kNo;
    f.firmware = Tristate::kYes;
    f.volume = VolumeInfo{"D:\\", "NTFS", DriveKind::kFixed, 50000ull * 1024 * 1024};
    f.adapters = {{"Ethernet", "Intel(R) Ethernet", true, {{0xC0A8B20A, 24}}},  // 192.168.178.10/24
                  {"VirtualBox Host-Only Network", "VirtualBox Host-Only Ethernet Adapter", true,
                   {{0xC0A86301, 24}}}};
    f.services["VBoxSup"] = ServiceState::kRunning;
    f.services["VBoxDrv"] = ServiceState::kNotInstalled;
    Folder("D:\\dt\\app");
    for (const char* p : {"D:\\dt\\nomadinfo.json", "D:\\dt\\app\\git\\bin\\bash.exe", "D:\\dt\\app\\start.sh",
                          kDockerMachine, kManage, kVboxFile}) {
      File(p);
    }
    File(kConfig, ConfigJson());
    File("D:\\dt\\data\\storage\\certs\\ca.pem", kCaPem);
    File("D:\\dt\\data\\storage\\certs\\cert.pem", kCaPem);
    File(std::string(kMachineDir) + "\\server.pem", kServerPem);
    File(std::string(kLogs) + "\\VBox.log", "00:00:00.000000 VirtualBox VM 6.1.26 r145957 win.amd64\r\n");
    Run(kManage, {"--version"}, "6.1.26r145957");
    Run(kManage, {"list", "hostonlyifs"}, kHostOnlyIfs);
    Run(kManage, {"list", "vms"}, "\"default\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}");
    Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo());
    Run(kDockerMachine, {"version"}, "docker-machine.exe version 0.16.1, build cce350d7");
    Run(kDockerMachine, {"--storage-path", "D:/dt/data/storage", "status", "default"}, "Running");
  }

  void File(const std::string& path, std::optional<std::string> bytes = std::nullopt) {
    f.files[path] = FileFact{true, false, std::move(bytes), {}};
  }
  void Folder(const std::string& path) { f.files[path] = FileFact{false, true, std::nullopt, {}}; }
  void Remove(const std::string& path) { f.files.erase(path); }
  void Run(const std::string& program, std::vector<std::string> args, std::string out, std::string failure = "") {
    for (ProgramRun& r : f.runs) {
      if (r.program == program && r.args == args) {
        r.out = std::move(out);
        r.failure = std::move(failure);
        return;
      }
    }
    f.runs.push_back({"", program, std::move(args), failure.empty() ? 0u : 1u, std::move(out), "", failure});
  }
  void Unrun(const std::vector<std::string>& args) {
    std::erase_if(f.runs, [&](const ProgramRun& r) { return r.args == args; });
  }
};

Check Decide(const Facts& f, std::string_view name) {
  for (const CheckStep& step : kChecks) {
    if (name == step.name) {
      Check c = step.decide(f);
      RaiseStartShFailures(&c);
      return c;
    }
  }
  ADD_FAILURE() << "no check " << name;
  return {};
}

TEST(VerdictsTest, AHealthyRecordHasNoProblem) {
  Record r;
  for (const CheckStep& step : kChecks) {
    const Check c = Decide(r.f, step.name);
    EXPECT_EQ(c.verdict(), Verdict::kOk) << step.name << ": " << (c.findings.empty() ? "" : c.findings.back().text);
  }
  EXPECT_NE(Decide(r.f, "Docker machine").Find("machine.status"), nullptr);
  EXPECT_EQ(Decide(r.f, "Docker machine").findings[0].text, "machine \"default\": Running");
  EXPECT_EQ(Decide(r.f, "VirtualBox VM").findings[0].text, "VirtualBox knows the machine \"default\" (running)");
  EXPECT_EQ(Decide(r.f, "Certificates").findings[0].text, "valid until 2029-11-30");
}

struct Cause {
  const char* name;
  std::function<void(Record&)> change;
  const char* check;
  const char* id;
  Verdict verdict;
  std::string text;  // a part of the finding's text
  std::string fix;   // a part of its fix
};

const std::string kRegister =
    "Register it again: \"C:\\VBox\\VBoxManage.exe\" registervm \"" + std::string(kVboxFile) + "\"";

const Cause kCauses[] = {
    {"nomadinfo.json missing", [](Record& r) { r.Remove("D:\\dt\\nomadinfo.json"); r.f.root.InfoErr = nomadkit::Error("x"); },
     "Layout", "layout.info-missing", Verdict::kFail, "nomadinfo.json is missing",
     "Copy nomadinfo.json (Docker Toolbox 19.03.1) from the quayshell release archive into the root folder"},
    {"nomadinfo.json with a BOM",
     [](Record& r) {
       r.File("D:\\dt\\nomadinfo.json", "\xEF\xBB\xBF{\"name\": \"Docker Toolbox\"}");
       r.f.root.InfoErr = nomadkit::Error("invalid character");
     },
     "Layout", "layout.info-bom", Verdict::kFail, "byte-order mark (UTF-8 with BOM)",
     "set Encoding to \"UTF-8\" (not \"UTF-8 with BOM\""},
    {"nomadinfo.json in UTF-16",
     [](Record& r) {
       r.File("D:\\dt\\nomadinfo.json", std::string("\xFF\xFE{\0\"\0", 6));
       r.f.root.InfoErr = nomadkit::Error("invalid character");
     },
     "Layout", "layout.info-utf16", Verdict::kFail, "saved as UTF-16", "set Encoding to \"UTF-8\""},
    {"a drive root is fine", [](Record& r) { r.f.root.RootPath = "D:\\"; }, "Root folder", "root.ok", Verdict::kOk,
     "D:\\ on NTFS", ""},
    {"a mapped network drive", [](Record& r) { r.f.volume->kind = DriveKind::kNetwork; }, "Root folder",
     "root.network", Verdict::kWarn, "on a network drive", "Copy the root folder to a local or USB drive."},
    {"a share", [](Record& r) { r.f.root.RootPath = "\\\\server\\share\\dt"; }, "Root folder", "root.network",
     Verdict::kWarn, "on a network drive", "local or USB drive"},
    {"VirtualBox through the registry, passed on by the launcher",
     [](Record& r) {
       r.f.env.erase("VBOX_MSI_INSTALL_PATH");
       r.f.registry_texts["SOFTWARE\\Oracle\\VirtualBox\\InstallDir"] = "C:\\VBox\\";
     },
     "VirtualBox", "virtualbox.ok", Verdict::kOk, "found through the registry; the launcher passes it on to start.sh",
     ""},
    {"VirtualBox installed where nothing names it",
     [](Record& r) {
       r.f.env.erase("VBOX_MSI_INSTALL_PATH");
       r.Remove(kManage);
       r.File("C:\\Program Files\\Oracle\\VirtualBox\\VBoxManage.exe");
       r.Run("C:\\Program Files\\Oracle\\VirtualBox\\VBoxManage.exe", {"--version"}, "6.1.26r145957");
     },
     "VirtualBox", "virtualbox.unnamed", Verdict::kFail, "so start.sh does not find it",
     "Add to env in quayshell.yml: VBOX_MSI_INSTALL_PATH: 'C:\\Program Files\\Oracle\\VirtualBox\\'"},
    {"VBOX_MSI_INSTALL_PATH points at an old folder",
     [](Record& r) {
       r.f.env["VBOX_MSI_INSTALL_PATH"] = "C:\\Old\\";
       r.f.registry_texts["SOFTWARE\\Oracle\\VirtualBox\\InstallDir"] = "C:\\VBox\\";
     },
     "VirtualBox", "virtualbox.elsewhere", Verdict::kFail, "start.sh looks for C:\\Old\\VBoxManage.exe",
     "Add to env in quayshell.yml: VBOX_MSI_INSTALL_PATH: 'C:\\VBox\\'"},
    {"VBOX_MSI_INSTALL_PATH without its backslash",
     [](Record& r) { r.f.env["VBOX_MSI_INSTALL_PATH"] = "C:\\VBox"; }, "VirtualBox", "virtualbox.no-backslash",
     Verdict::kFail, "start.sh looks for C:\\VBoxVBoxManage.exe",
     "Add to env in quayshell.yml: VBOX_MSI_INSTALL_PATH: 'C:\\VBox\\'"},
    {"no VirtualBox",
     [](Record& r) {
       r.f.env.erase("VBOX_MSI_INSTALL_PATH");
       r.Remove(kManage);
     },
     "VirtualBox", "virtualbox.not-found", Verdict::kFail, "VirtualBox not found", "Install VirtualBox"},
    {"two host-only adapters of one name",
     [](Record& r) {
       r.Run(kManage, {"list", "hostonlyifs"},
             std::string(kHostOnlyIfs) +
                 "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
                 "IPAddress:       192.168.56.1\r\nNetworkMask:     255.255.255.0\r\nStatus:          Up\r\n");
     },
     "Host network", "network.duplicate-name", Verdict::kFail,
     "2 host-only adapters are named \"VirtualBox Host-Only Ethernet Adapter\"",
     "Remove all but one of them in VirtualBox's Host Network Manager"},
    {"two host-only adapters of one network",
     [](Record& r) {
       r.Run(kManage, {"list", "hostonlyifs"},
             std::string(kHostOnlyIfs) +
                 "Name:            VirtualBox Host-Only Ethernet Adapter #2\r\n"
                 "IPAddress:       192.168.99.1\r\nNetworkMask:     255.255.255.0\r\nStatus:          Up");
     },
     "Host network", "network.duplicate-network", Verdict::kFail, "have the same network 192.168.99.0/24",
     "Remove \"VirtualBox Host-Only Ethernet Adapter #2\""},
    {"the machine's host-only adapter down",
     [](Record& r) {
       std::string text = kHostOnlyIfs;
       text.replace(text.find("Status:          Up"), 19, "Status:          Down");
       r.Run(kManage, {"list", "hostonlyifs"}, text);
     },
     "Host network", "network.adapter-down", Verdict::kFail, "is Down: the machine gets no address", "ncpa.cpl"},
    {"the machine's host-only adapter gone",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"},
             ShowVmInfo("poweroff", "D:\\\\dt\\\\data\\\\storage\\\\machines\\\\default\\\\default\\\\default.vbox",
                        "VirtualBox Host-Only Ethernet Adapter #3"));
     },
     "Host network", "network.adapter-gone", Verdict::kWarn,
     "the machine's host-only adapter \"VirtualBox Host-Only Ethernet Adapter #3\" no longer exists",
     "docker-machine gives the machine a new adapter for 192.168.99.0/24"},
    {"the recorded network collides with a VPN",
     [](Record& r) {
       r.File(kConfig, ConfigJson("D:\\\\dt\\\\data\\\\storage", "10.8.0.1/24"));
       r.f.adapters.push_back({"VPN", "TAP-Windows Adapter V9", true, {{0x0A080006, 16}}});  // 10.8.0.6/16
     },
     "Host network", "network.recorded-overlap", Verdict::kFail,
     "created with the host-only network 10.8.0.0/24, which overlaps the network 10.8.0.0/16 of the adapter \"VPN\"",
     "set Driver.HostOnlyCIDR in " + std::string(kConfig) + " to a free network such as 192.168.56.1/24"},
    {"host_cidr collides with the LAN",
     [](Record& r) { r.f.settings.Machine.HostCIDR = "192.168.178.1/24"; }, "Host network",
     "network.host-cidr-overlap", Verdict::kFail, "overlaps the network 192.168.178.0/24 of the adapter \"Ethernet\"",
     "Choose another app.machine.host_cidr in quayshell.yml, for example"},
    {"VirtualBox 5.2 beside Hyper-V",
     [](Record& r) {
       r.f.hypervisor = Tristate::kYes;
       r.Run(kManage, {"--version"}, "5.2.44r139111");
     },
     "Virtualization", "virtualization.hypervisor-old-virtualbox", Verdict::kFail,
     "VirtualBox 5.2.44r139111 cannot run beside it (before 6.0)", "bcdedit /set hypervisorlaunchtype off"},
    {"VirtualBox 6.1 beside Hyper-V is slow",
     [](Record& r) { r.f.hypervisor = Tristate::kYes; }, "Virtualization", "virtualization.hypervisor-slow",
     Verdict::kWarn, "VirtualBox 6.1.26r145957 runs beside it only through Hyper-V, much slower",
     "For full speed turn Hyper-V off"},
    {"memory integrity with VirtualBox 5.2",
     [](Record& r) {
       r.f.registry_numbers[std::string(kMemoryIntegrityKey) + "\\Enabled"] = 1;
       r.Run(kManage, {"--version"}, "5.2.44r139111");
     },
     "Virtualization", "virtualization.hypervisor-old-virtualbox", Verdict::kFail,
     "memory integrity (core isolation) is on", "turn memory integrity off (Windows Security > Device security"},
    {"virtualization-based security with VirtualBox 6.1",
     [](Record& r) { r.f.registry_numbers[std::string(kDeviceGuardKey) + "\\EnableVirtualizationBasedSecurity"] = 1; },
     "Virtualization", "virtualization.hypervisor-slow", Verdict::kWarn, "virtualization-based security is on",
     "bcdedit /set hypervisorlaunchtype off"},
    {"virtualization off in the firmware", [](Record& r) { r.f.firmware = Tristate::kNo; }, "Virtualization",
     "virtualization.firmware-off", Verdict::kFail, "disabled in the firmware", "Enable Intel VT-x or AMD-V"},
    {"the VM died: VT-x disabled",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("aborted"));
       r.File(std::string(kLogs) + "\\VBox.log",
              "00:00:00.412345 VirtualBox VM 6.1.26 r145957 win.amd64\r\n"
              "00:00:00.652000 VMSetError: VT-x is disabled in the BIOS for all CPU modes (VERR_VMX_MSR_ALL_VMX_DISABLED).\r\n"
              "00:00:00.652100 ERROR [COM]: aRC=E_FAIL (0x80004005) aIID={872da645-4a9b-1727-bee2-5585105b9eed} "
              "aComponent={ConsoleWrap} aText={VT-x is disabled in the BIOS for all CPU modes "
              "(VERR_VMX_MSR_ALL_VMX_DISABLED)}, preserve=false aResultDetail=-4011\r\n"
              "00:00:00.660000 Power up failed (vrc=VERR_VMX_MSR_ALL_VMX_DISABLED, rc=E_FAIL (0X80004005))\r\n");
     },
     "VirtualBox VM", "vm.start-failed", Verdict::kFail,
     "died while it started (VBox.log: Power up failed (vrc=VERR_VMX_MSR_ALL_VMX_DISABLED",
     "Enable Intel VT-x or AMD-V"},
    {"the VM died: the hardening",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("poweroff"));
       r.File(std::string(kLogs) + "\\VBoxHardening.log",
              "1a2c.3d4: supR3HardenedWinFindAdversaries: 0x0\r\n"
              "1a2c.3d4: Error -5640 in supR3HardenedWinReSpawn! (enmWhat=3)\r\n"
              "1a2c.3d4: NtCreateFile(\\Device\\VBoxDrvStub) failed: 0xc0000034 STATUS_OBJECT_NAME_NOT_FOUND\r\n");
     },
     "VirtualBox VM", "vm.start-failed", Verdict::kFail,
     "(VBoxHardening.log: Error -5640 in supR3HardenedWinReSpawn! (enmWhat=3))",
     "Let the antivirus program allow VirtualBox"},
    {"VirtualBox's driver stopped",
     [](Record& r) { r.f.services["VBoxSup"] = ServiceState::kStopped; }, "VirtualBox VM", "vm.driver-stopped",
     Verdict::kFail, "VBoxSup is not running", "Restart Windows"},
    {"VirtualBox no longer knows the machine",
     [](Record& r) {
       r.Run(kManage, {"list", "vms"}, "\"boot2docker-vm\" {0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c}\r\n");
       r.Unrun({"showvminfo", "default", "--machinereadable"});
     },
     "VirtualBox VM", "vm.not-registered", Verdict::kFail, "VirtualBox no longer knows the machine \"default\"",
     kRegister},
    {"VirtualBox no longer knows the machine, its settings file gone",
     [](Record& r) {
       r.Run(kManage, {"list", "vms"}, "");
       r.Remove(kVboxFile);
     },
     "VirtualBox VM", "vm.vbox-file-missing", Verdict::kFail, "its settings file", "registervm"},
    {"another VM holds the name",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"},
             ShowVmInfo("poweroff", "C:\\\\Users\\\\ann\\\\VirtualBox VMs\\\\default\\\\default.vbox"));
     },
     "VirtualBox VM", "vm.name-taken", Verdict::kFail,
     "another VirtualBox machine holds the name \"default\": its settings are in C:\\Users\\ann\\VirtualBox "
     "VMs\\default\\default.vbox",
     "modifyvm 5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11 --name \"default-other\"), then run \"C:\\VBox\\VBoxManage.exe\" "
     "registervm"},
    {"certificates expired", [](Record& r) { r.f.now = At("20291201000000Z"); }, "Certificates", "certs.expired",
     Verdict::kFail, "ca.pem expired on 2029-11-30", "docker-machine regenerate-certs --client-certs -f default"},
    {"the server certificate for another address",
     [](Record& r) {
       std::string json = ConfigJson();
       json.replace(json.find("192.168.99.100"), 14, "192.168.99.101");
       r.File(kConfig, json);
     },
     "Certificates", "certs.other-address", Verdict::kFail,
     "server.pem was made for 192.168.99.100, but the machine's address is now 192.168.99.101",
     "Run docker-machine regenerate-certs -f default."},
    {"boot2docker.iso to download",
     [](Record& r) { r.Remove(kConfig); }, "Docker machine", "machine.image-download", Verdict::kWarn,
     "docker-machine downloads one from GitHub", "Put Docker Toolbox's boot2docker.iso into D:\\dt\\app"},
    {"boot2docker.iso seeded by the launcher",
     [](Record& r) {
       r.Remove(kConfig);
       r.File("D:\\dt\\app\\boot2docker.iso");
     },
     "Docker machine", "machine.image-seeded", Verdict::kOk,
     "the launcher copies D:\\dt\\app\\boot2docker.iso into the cache", ""},
    {"boot2docker.iso cached",
     [](Record& r) {
       r.Remove(kConfig);
       r.File("D:\\dt\\data\\storage\\cache\\boot2docker.iso");
     },
     "Docker machine", "machine.none", Verdict::kOk, "no machine \"default\" yet: start.sh creates it", ""},
    {"a moved root folder",
     [](Record& r) { r.File(kConfig, ConfigJson("E:\\\\dt\\\\data\\\\storage")); }, "Docker machine",
     "machine.moved", Verdict::kFail, "was created in another place (E:\\dt\\data\\storage)",
     "Give the drive its old letter again (Disk Management), or move the root folder back to E:\\dt."},
    {"the machine made without the proxy",
     [](Record& r) { r.f.env["HTTPS_PROXY"] = "http://ann:Zq4ss@proxy.example:3128"; }, "Proxy",
     "proxy.not-recorded", Verdict::kWarn, "HTTPS_PROXY is set (environment), but the machine \"default\" was made without it",
     "Add \"HTTPS_PROXY=<its value>\" to HostOptions.EngineOptions.Env in " + std::string(kConfig) +
         ", then run docker-machine provision default."},
    {"the machine's proxy is stale",
     [](Record& r) {
       r.File(kConfig, ConfigJson("D:\\\\dt\\\\data\\\\storage", "192.168.99.1/24",
                                  "\"HTTP_PROXY=http://old.example:8080\""));
       r.f.env["HTTP_PROXY"] = "http://new.example:3128";
     },
     "Proxy", "proxy.stale", Verdict::kWarn,
     "uses the proxy HTTP_PROXY=http://old.example:8080 of its creation, not the current http://new.example:3128",
     "docker-machine provision default"},
    {"a proxy without NO_PROXY is no alarm: start.sh adds the address",
     [](Record& r) {
       r.File(kConfig, ConfigJson("D:\\\\dt\\\\data\\\\storage", "192.168.99.1/24",
                                  "\"HTTP_PROXY=http://proxy.example:3128\""));
       r.f.env["HTTP_PROXY"] = "http://proxy.example:3128";
     },
     "Proxy", "proxy.ok", Verdict::kOk, "HTTP_PROXY (environment) set; start.sh adds the machine's address to NO_PROXY",
     ""},
    {"a machine name YAML reads as a number takes quotes",
     [](Record& r) {
       r.f.root.File.Exists = true;
       r.f.root.DecodeErr = nomadkit::Error(
           "1 error(s) decoding:\n\n* 'machine.name' expected type 'string', got unconvertible type 'int'");
     },
     "Configuration", "configuration.decode-error", Verdict::kFail, "'machine.name' expected type 'string'",
     "in single quotes (name: '2019')"},
    {"a number written in quotes loses them",
     [](Record& r) {
       r.f.root.File.Exists = true;
       r.f.root.DecodeErr = nomadkit::Error(
           "1 error(s) decoding:\n\n* 'machine.cpu' expected type 'int', got unconvertible type 'string'");
     },
     "Configuration", "configuration.decode-error", Verdict::kFail, "'machine.cpu' expected type 'int'",
     "Write numbers and true/false without quotes"},
};

class CauseTest : public ::testing::TestWithParam<Cause> {};

TEST_P(CauseTest, NamedWithItsFix) {
  const Cause& cause = GetParam();
  Record r;
  cause.change(r);
  const Check c = Decide(r.f, cause.check);
  const Finding* finding = c.Find(cause.id);
  ASSERT_NE(finding, nullptr) << cause.check << " has no " << cause.id << "; first: "
                              << (c.findings.empty() ? "" : c.findings.front().id + " " + c.findings.front().text);
  EXPECT_EQ(finding->verdict, cause.verdict) << finding->text;
  EXPECT_EQ(c.verdict(), cause.verdict) << finding->text;
  EXPECT_NE(finding->text.find(cause.text), std::string::npos) << finding->text;
  EXPECT_NE(finding->fix.find(cause.fix), std::string::npos) << finding->fix;
  // Nothing the doctor advises removes a machine or its disk.
  for (const CheckStep& step : kChecks) {
    for (const Finding& f : Decide(r.f, step.name).findings) {
      EXPECT_EQ(f.fix.find(" rm "), std::string::npos) << f.fix;
      EXPECT_EQ(f.fix.find("unregistervm"), std::string::npos) << f.fix;
      if (f.verdict != Verdict::kOk) {
        EXPECT_FALSE(f.fix.empty()) << f.id;
      }
      if (f.verdict == Verdict::kWarn) {
        EXPECT_FALSE(SaysStartShFails(f.text)) << f.text;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Causes, CauseTest, ::testing::ValuesIn(kCauses), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(VerdictsTest, AWarningThatSaysStartShFailsIsAFail) {
  Check c{"X", {}, {}};
  c.Warn("x.a", "the adapter is gone: start.sh fails", "f");
  c.Warn("x.b", "slow, but start.sh runs", "f");
  RaiseStartShFailures(&c);
  EXPECT_EQ(c.findings[0].verdict, Verdict::kFail);
  EXPECT_EQ(c.findings[1].verdict, Verdict::kWarn);
  EXPECT_TRUE(SaysStartShFails("so start.sh does not find it"));
  EXPECT_FALSE(SaysStartShFails("docker commands fail"));
}

TEST(VerdictsTest, TheVerdictsAskOnlyWhatTheRecordHolds) {
  // Without the programs' answers, nothing is made up: the checks say they
  // could not ask.
  Record r;
  r.f.runs.clear();
  EXPECT_NE(Decide(r.f, "VirtualBox").Find("virtualbox.version-failed"), nullptr);
  EXPECT_NE(Decide(r.f, "Docker machine").Find("machine.version-failed"), nullptr);
  EXPECT_NE(Decide(r.f, "VirtualBox VM").Find("vm.list-failed"), nullptr);
  EXPECT_EQ(Decide(r.f, "Host network").verdict(), Verdict::kOk);
}

TEST(VerdictsTest, TheConfigurationEnvGoesBeforeTheEnvironment) {
  Record r;
  r.f.env.erase("VBOX_MSI_INSTALL_PATH");
  r.f.root.Cfg.Common.Env["vbox_msi_install_path"] = "C:\\VBox\\";
  EXPECT_EQ(Decide(r.f, "VirtualBox").findings[0].text, "VirtualBox 6.1.26r145957 (found through VBOX_MSI_INSTALL_PATH)");
  r.f.root.Cfg.Common.Env["vbox_msi_install_path"] = "C:\\Nowhere\\";
  EXPECT_NE(Decide(r.f, "VirtualBox").Find("virtualbox.no-vboxmanage"), nullptr);
}

TEST(VerdictsTest, ViewsOfTheRecord) {
  Record r;
  EXPECT_EQ(MachineConfigPath(r.f), kConfig);
  EXPECT_EQ(VmLogsFolder(r.f), kLogs);
  EXPECT_EQ(StatusArgs(r.f), (std::vector<std::string>{"--storage-path", "D:/dt/data/storage", "status", "default"}));
  r.Run(kManage, {"showvminfo", "default", "--machinereadable"},
        ShowVmInfo() + "LogFldr=\"E:\\\\vms\\\\default\\\\Logs\"\r\n");
  EXPECT_EQ(VmLogsFolder(r.f), "E:\\vms\\default\\Logs");
}

}  // namespace
}  // namespace doctor
