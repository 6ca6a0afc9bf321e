// The doctor's verdicts decided from records of facts written by hand: a
// healthy root folder and machine, and each cause of a Docker Toolbox that
// will not come up made from it by one change, with the verdict, the stable
// id and the fix it must give.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doctor/boot2docker_image.h"
#include "doctor/certificate.h"
#include "doctor/testdata/certificates.h"
#include "doctor/testdata/vbox_formats.h"
#include "doctor/facts.h"
#include "doctor/checks.h"
#include "doctor/views.h"

namespace doctor {
namespace {

constexpr char kManage[] = "C:\\VBox\\VBoxManage.exe";
constexpr char kDockerMachine[] = "D:\\dt\\app\\docker-machine.exe";
constexpr char kMachineDir[] = "D:\\dt\\data\\storage\\machines\\default";
constexpr char kConfig[] = "D:\\dt\\data\\storage\\machines\\default\\config.json";
constexpr char kVboxFile[] = "D:\\dt\\data\\storage\\machines\\default\\default\\default.vbox";
constexpr char kMachineIso[] = "D:\\dt\\data\\storage\\machines\\default\\boot2docker.iso";
constexpr char kCachedIso[] = "D:\\dt\\data\\storage\\cache\\boot2docker.iso";
constexpr char kLogs[] = "D:\\dt\\data\\storage\\machines\\default\\default\\Logs";

using testdata::kServerPem;  // for 192.168.99.100, valid until 2029-11-30

using testdata::kCaPem;  // signed kServerPem, the same dates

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

// VirtualBox 6.1's own list: 192.168.56.1 and the machine's 192.168.99.1 (#2).
constexpr const char* kHostOnlyIfs = testdata::vbox::kListHostonlyifs61;
constexpr char kMachineAdapter[] = "VirtualBox Host-Only Ethernet Adapter #2";

// One more block of 6.1's own list, with the case's name, address and status:
// an adapter that is up is written as 6.1 writes #2, one that Windows no
// longer lists (0.0.0.0, Unknown) as 6.1 writes such an adapter.
std::string HostOnlyBlock(const std::string& name, const std::string& ip, const std::string& status = "Up") {
  const std::string_view list = status == "Unknown"
                                    ? testdata::vbox::kListHostonlyifs61AdapterAbsentFromGetadaptersaddresses
                                    : testdata::vbox::kListHostonlyifs61;
  // The list's last block, its empty line included.
  const std::size_t from = list.rfind("\r\n\r\nName:") + 4;
  std::string block(list.substr(from));
  auto set = [&](const std::string& label, const std::string& value) {
    const std::size_t at = block.find(label + ":");
    const std::size_t value_at = block.find_first_not_of(' ', at + label.size() + 1);
    block.replace(value_at, block.find("\r\n", at) - value_at, value);
  };
  set("Name", name);
  set("IPAddress", ip);
  set("Status", status);
  set("VBoxNetworkName", "HostInterfaceNetworking-" + name);
  return block;
}

std::string ShowVmInfo(const std::string& state = "running",
                       const std::string& cfg = "D:\\\\dt\\\\data\\\\storage\\\\machines\\\\default\\\\default\\\\default.vbox",
                       const std::string& adapter = kMachineAdapter) {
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

constexpr char kVboxXml[] =
    "<?xml version=\"1.0\"?>\r\n<VirtualBox xmlns=\"http://www.virtualbox.org/\" version=\"1.16-windows\">\r\n"
    "  <Machine uuid=\"{5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\" name=\"default\" OSType=\"Linux26_64\">\r\n";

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
    f.processor_vendor = "GenuineIntel";
    // VirtualBox 6.1.26's support driver.
    f.services["VBoxDrv"] = ServiceState::kRunning;
    f.services["VBoxSup"] = ServiceState::kNotInstalled;
    Folder("D:\\dt\\app");
    for (const char* p : {"D:\\dt\\nomadinfo.json", "D:\\dt\\app\\git\\bin\\bash.exe", "D:\\dt\\app\\start.sh",
                          kDockerMachine, "D:\\dt\\app\\docker.exe", kManage}) {
      File(p);
    }
    File(kConfig, ConfigJson());
    File(kVboxFile, kVboxXml);
    Image(kMachineIso, "b2d-v19.03.1");
    File("D:\\dt\\data\\storage\\certs\\ca.pem", kCaPem);
    File("D:\\dt\\data\\storage\\certs\\cert.pem", kCaPem);
    File(std::string(kMachineDir) + "\\server.pem", kServerPem);
    File(std::string(kLogs) + "\\VBox.log", "00:00:00.000000 VirtualBox VM 6.1.26 r145957 win.amd64\r\n");
    Run(kManage, {"--version"}, "6.1.26r145957");
    Run(kManage, {"list", "hostonlyifs"}, kHostOnlyIfs);
    Run(kManage, {"list", "dhcpservers"}, testdata::vbox::kListDhcpservers61);
    Run(kManage, {"list", "vms"}, "\"default\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}");
    Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo());
    Run(kDockerMachine, {"version"}, "docker-machine.exe version 0.16.1, build cce350d7");
    Run(kDockerMachine, {"--storage-path", "D:/dt/data/storage", "status", "default"}, "Running");
  }

  // config.json is parsed as the gathering parses it.
  void File(const std::string& path, std::optional<std::string> bytes = std::nullopt) {
    f.files[path] = FileFact{true, false, std::move(bytes), {}};
    TakeMachineConfig(&f);
  }
  // A boot2docker.iso as the gathering reads it: its volume name alone.
  void Image(const std::string& path, const std::string& volume_name) {
    std::string padded = volume_name + std::string(kIsoVolumeNameSize - volume_name.size(), ' ');
    f.files[path] = FileFact{true, false, std::move(padded), {}, kIsoVolumeNameOffset};
  }
  void Folder(const std::string& path) { f.files[path] = FileFact{false, true, std::nullopt, {}}; }
  void Remove(const std::string& path) {
    f.files.erase(path);
    TakeMachineConfig(&f);
  }
  void Run(const std::string& program, std::vector<std::string> args, std::string out, std::string failure = "") {
    for (ProgramRun& r : f.runs) {
      if (r.program == program && r.args == args) {
        r.out = std::move(out);
        r.failure = std::move(failure);
        return;
      }
    }
    f.runs.push_back({{}, program, std::move(args), failure.empty() ? 0u : 1u, std::move(out), "", failure});
  }
  void Unrun(const std::vector<std::string>& args) {
    std::erase_if(f.runs, [&](const ProgramRun& r) { return r.args == args; });
  }
};

Check Decide(const Facts& f, std::string_view name) {
  for (const CheckRow& step : kChecks) {
    if (name == step.name) {
      return step.decide(f);
    }
  }
  ADD_FAILURE() << "no check " << name;
  return {};
}

TEST(VerdictsTest, AHealthyRecordHasNoProblem) {
  Record r;
  for (const CheckRow& step : kChecks) {
    const Check c = Decide(r.f, step.name);
    EXPECT_EQ(c.verdict(), Verdict::kOk) << step.name << ": " << (c.findings.empty() ? "" : c.findings.back().text);
  }
  EXPECT_NE(Decide(r.f, "Docker machine").Find("machine.status"), nullptr);
  EXPECT_EQ(Decide(r.f, "Docker machine").findings[0].text, "machine \"default\": Running");
  EXPECT_EQ(Decide(r.f, "VirtualBox VM").findings[0].text, "VirtualBox knows the machine \"default\" (running)");
  EXPECT_EQ(Decide(r.f, "Certificates").findings[0].text, "valid until 2029-11-30");
}

// Every VirtualBox version's own answers on a healthy root folder: no
// finding worse than ok, each version with the support driver it installs.
TEST(VerdictsTest, EveryVersionsOwnAnswersOnAHealthyRootAreOk) {
  const struct {
    const char* version;
    const char* hostonlyifs;
    const char* driver;
    const char* dhcpservers = testdata::vbox::kListDhcpservers61;
    const char* image = "b2d-v19.03.1";
  } versions[] = {
      // 5.2 with the last image whose shared folders it shows.
      {testdata::vbox::kVersion52, testdata::vbox::kListHostonlyifs52, "VBoxDrv", testdata::vbox::kListDhcpservers60,
       "b2d-v18.09.1"},
      {testdata::vbox::kVersion60, testdata::vbox::kListHostonlyifs60, "VBoxDrv", testdata::vbox::kListDhcpservers60},
      {testdata::vbox::kVersion61, testdata::vbox::kListHostonlyifs61, "VBoxDrv"},
      {testdata::vbox::kVersion61Ose, testdata::vbox::kListHostonlyifs61, "VBoxDrv"},
      {testdata::vbox::kVersion61Debian, testdata::vbox::kListHostonlyifs61, "VBoxSup"},
      {testdata::vbox::kVersion70Beta, testdata::vbox::kListHostonlyifs70, "VBoxSup"},
      {testdata::vbox::kVersion70, testdata::vbox::kListHostonlyifs70, "VBoxSup"},
      // 7.0 with its Russian messages installed.
      {testdata::vbox::kVersion70, testdata::vbox::kListHostonlyifs70Ru, "VBoxSup"},
  };
  for (const auto& v : versions) {
    Record r;
    r.Run(kManage, {"--version"}, v.version);
    r.Run(kManage, {"list", "hostonlyifs"}, v.hostonlyifs);
    r.Run(kManage, {"list", "vms"}, testdata::vbox::kListVms61);
    r.Run(kManage, {"list", "dhcpservers"}, v.dhcpservers);
    r.f.services = {{"VBoxDrv", ServiceState::kNotInstalled}, {"VBoxSup", ServiceState::kNotInstalled}};
    r.f.services[v.driver] = ServiceState::kRunning;
    r.Image(kMachineIso, v.image);
    for (const CheckRow& step : kChecks) {
      const Check c = Decide(r.f, step.name);
      EXPECT_EQ(c.verdict(), Verdict::kOk)
          << v.version << " " << step.name << ": " << (c.findings.empty() ? "" : c.findings.back().text);
    }
  }
}

// Every state "showvminfo --machinereadable" names (machineStateToName's
// short names, 5.2 to 7.0), on a machine whose logs hold no failure.
TEST(VerdictsTest, EveryVmState) {
  const struct {
    const char* state;
    const char* id;
    Verdict verdict;
  } states[] = {
      {"poweroff", "vm.ok", Verdict::kOk},
      {"saved", "vm.ok", Verdict::kOk},
      {"teleported", "vm.ok", Verdict::kOk},
      {"running", "vm.ok", Verdict::kOk},
      {"aborted", "vm.start-failed", Verdict::kFail},
      {"aborted-saved", "vm.start-failed", Verdict::kFail},
      {"gurumeditation", "vm.guru-meditation", Verdict::kFail},
      {"paused", "vm.paused", Verdict::kWarn},
      {"starting", "vm.busy", Verdict::kWarn},
      {"stopping", "vm.busy", Verdict::kWarn},
      {"saving", "vm.busy", Verdict::kWarn},
      {"restoring", "vm.busy", Verdict::kWarn},
      {"teleporting", "vm.busy", Verdict::kWarn},
      {"teleportingin", "vm.busy", Verdict::kWarn},
      {"teleportingpausedvm", "vm.busy", Verdict::kWarn},
      {"livesnapshotting", "vm.busy", Verdict::kWarn},
      {"onlinesnapshotting", "vm.busy", Verdict::kWarn},
      {"snapshotting", "vm.busy", Verdict::kWarn},
      {"restoringsnapshot", "vm.busy", Verdict::kWarn},
      {"deletingsnapshot", "vm.busy", Verdict::kWarn},
      {"deletingsnapshotlive", "vm.busy", Verdict::kWarn},
      {"deletingsnapshotlivepaused", "vm.busy", Verdict::kWarn},
      {"settingup", "vm.busy", Verdict::kWarn},
      {"faulttolerantsyncing", "vm.busy", Verdict::kWarn},
      {"unknown", "vm.state-unknown", Verdict::kWarn},
  };
  for (const auto& s : states) {
    Record r;
    r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo(s.state));
    const Check c = Decide(r.f, "VirtualBox VM");
    const Finding* found = c.Find(s.id);
    ASSERT_NE(found, nullptr) << s.state << ": " << (c.findings.empty() ? "" : c.findings.back().id);
    EXPECT_EQ(c.verdict(), s.verdict) << s.state;
  }
}

// A finding's text that says start.sh will fail: such a finding must be a
// FAIL, its verdict set where it is made.
bool SaysStartShFails(std::string_view text) {
  for (std::string_view says : {"start.sh fails", "start.sh will fail", "start.sh does not find", "start.sh stops"}) {
    if (text.find(says) != std::string_view::npos) return true;
  }
  return false;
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
    "Register it again: C:\\VBox\\VBoxManage.exe registervm " + std::string(kVboxFile);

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
    {"the folder to name holds a single quote, which YAML's single quotes double",
     [](Record& r) {
       r.f.env["VBOX_MSI_INSTALL_PATH"] = "C:\\Old\\";
       r.f.registry_texts["SOFTWARE\\Oracle\\VirtualBox\\InstallDir"] = "C:\\Ann's VBox";
       r.File("C:\\Ann's VBox\\VBoxManage.exe");
       r.Run("C:\\Ann's VBox\\VBoxManage.exe", {"--version"}, "6.1.26r145957");
     },
     "VirtualBox", "virtualbox.elsewhere", Verdict::kFail, "start.sh looks for C:\\Old\\VBoxManage.exe",
     "Add to env in quayshell.yml: VBOX_MSI_INSTALL_PATH: 'C:\\Ann''s VBox\\'"},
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
       r.Run(kManage, {"list", "hostonlyifs"}, std::string(kHostOnlyIfs) + HostOnlyBlock(kMachineAdapter, "192.168.59.1"));
     },
     "Host network", "network.duplicate-name", Verdict::kFail,
     "2 host-only adapters are named \"VirtualBox Host-Only Ethernet Adapter #2\": docker-machine refuses them",
     "Remove all but one of them in VirtualBox's Host Network Manager"},
    {"two host-only adapters of one address",
     [](Record& r) {
       r.Run(kManage, {"list", "hostonlyifs"},
             std::string(kHostOnlyIfs) + HostOnlyBlock("VirtualBox Host-Only Ethernet Adapter #3", "192.168.99.1"));
     },
     "Host network", "network.duplicate-ip", Verdict::kFail, "have the same address 192.168.99.1: docker-machine refuses",
     "Give \"VirtualBox Host-Only Ethernet Adapter #3\" another address"},
    {"two adapters Windows no longer lists: both read 0.0.0.0",
     [](Record& r) {
       r.Run(kManage, {"list", "hostonlyifs"},
             std::string(testdata::vbox::kListHostonlyifs61AdapterAbsentFromGetadaptersaddresses) +
                 HostOnlyBlock("VirtualBox Host-Only Ethernet Adapter #4", "0.0.0.0", "Unknown"));
     },
     "Host network", "network.duplicate-ip", Verdict::kFail,
     "\"VirtualBox Host-Only Ethernet Adapter #3\", \"VirtualBox Host-Only Ethernet Adapter #4\" have the same address "
     "0.0.0.0",
     "enable it in Network Connections (ncpa.cpl), or remove it"},
    {"one adapter Windows no longer lists is no network that overlaps all",
     [](Record& r) {
       r.Run(kManage, {"list", "hostonlyifs"}, testdata::vbox::kListHostonlyifs61AdapterAbsentFromGetadaptersaddresses);
     },
     "Host network", "network.ready", Verdict::kOk,
     "192.168.99.0/24: the host-only adapter \"VirtualBox Host-Only Ethernet Adapter #2\" is ready for it", ""},
    {"the machine's adapter no longer listed by Windows",
     [](Record& r) {
       r.Run(kManage, {"list", "hostonlyifs"}, testdata::vbox::kListHostonlyifs61AdapterAbsentFromGetadaptersaddresses);
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"},
             ShowVmInfo("poweroff", "D:\\\\dt\\\\data\\\\storage\\\\machines\\\\default\\\\default\\\\default.vbox",
                        "VirtualBox Host-Only Ethernet Adapter #3"));
     },
     "Host network", "network.adapter-absent", Verdict::kWarn,
     "\"VirtualBox Host-Only Ethernet Adapter #3\" is missing from Windows' list of adapters", "ncpa.cpl"},
    {"two adapters of one network, other addresses: docker-machine lets them pass",
     [](Record& r) {
       r.Run(kManage, {"list", "hostonlyifs"},
             std::string(kHostOnlyIfs) + HostOnlyBlock("VirtualBox Host-Only Ethernet Adapter #3", "192.168.99.2"));
     },
     "Host network", "network.shared-network", Verdict::kWarn, "share the machine's network 192.168.99.0/24",
     "another network"},
    {"the machine's host-only adapter down",
     [](Record& r) {
       std::string text = kHostOnlyIfs;
       text.replace(text.rfind("Status:          Up"), 19, "Status:          Down");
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
    {"the VM did not start: the support driver stopped (VBoxHardening.log)",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("poweroff"));
       r.File(std::string(kLogs) + "\\VBoxHardening.log", testdata::vbox::kVboxhardening61DriverNotLoaded);
     },
     "VirtualBox VM", "vm.start-failed", Verdict::kFail,
     "(VBoxHardening.log: Error -101 in supR3HardenedWinReSpawn! (enmWhat=3))", "sc.exe start VBoxDrv"},
    {"a powered-off machine after a good start's hardening notes",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("poweroff"));
       r.File(std::string(kLogs) + "\\VBoxHardening.log", testdata::vbox::kVboxhardening61NonfatalLinesOfAGoodStart);
     },
     "VirtualBox VM", "vm.ok", Verdict::kOk, "VirtualBox knows the machine \"default\" (poweroff)", ""},
    {"the VM died: Hyper-V holds VT-x, no hypervisor platform (6.1)",
     [](Record& r) {
       r.f.hypervisor = Tristate::kYes;
       r.f.hypervisor_vendor = "Microsoft Hv";
       r.f.hyperv_root = Tristate::kYes;
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("poweroff"));
       r.File(std::string(kLogs) + "\\VBox.log", testdata::vbox::kVboxLog61HypervNoVmx);
     },
     "VirtualBox VM", "vm.start-failed", Verdict::kFail, "VERR_VMX_NO_VMX",
     "turn on the Windows Hypervisor Platform (optionalfeatures.exe)"},
    {"Hyper-V with the hypervisor platform (6.1): the machine ran through it and was switched off",
     [](Record& r) {
       r.f.hypervisor = Tristate::kYes;
       r.f.hypervisor_vendor = "Microsoft Hv";
       r.f.hyperv_root = Tristate::kYes;
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("poweroff"));
       r.File(std::string(kLogs) + "\\VBox.log",
              "00:00:00.412345 VirtualBox VM 6.1.26 r145957 win.amd64 (Jul 29 2021 12:59:39) release log\r\n"
              "00:00:00.651900 HM: HMR3Init: Attempting fall back to NEM: VT-x is not available\r\n"
              "00:00:00.653537 NEM: WHvCapabilityCodeHypervisorPresent is TRUE, so this might work...\r\n");
     },
     "VirtualBox VM", "vm.ok", Verdict::kOk, "VirtualBox knows the machine \"default\" (poweroff)", ""},
    {"the VM died: VirtualBox 5.2 under Hyper-V's root",
     [](Record& r) {
       r.f.hypervisor = Tristate::kYes;
       r.f.hypervisor_vendor = "Microsoft Hv";
       r.f.hyperv_root = Tristate::kYes;
       r.Run(kManage, {"--version"}, testdata::vbox::kVersion52);
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("aborted"));
       r.File(std::string(kLogs) + "\\VBox.log", testdata::vbox::kVboxLog52HypervRoot);
     },
     "VirtualBox VM", "vm.start-failed", Verdict::kFail, "VERR_SUPDRV_NO_RAW_MODE_HYPER_V_ROOT",
     "VirtualBox 5.2 cannot run beside Hyper-V: install VirtualBox 6.1"},
    {"the VM died: no VT-x inside a VMware guest",
     [](Record& r) {
       r.f.hypervisor = Tristate::kYes;
       r.f.hypervisor_vendor = "VMwareVMware";
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("aborted"));
       r.File(std::string(kLogs) + "\\VBox.log",
              "00:00:00.652010 VMSetError: Not in a hypervisor partition (HVP=0) (VERR_NEM_NOT_AVAILABLE).\r\n"
              "00:00:00.660000 Power up failed (vrc=VERR_VMX_NO_VMX, rc=E_FAIL (0X80004005))\r\n");
     },
     "VirtualBox VM", "vm.start-failed", Verdict::kFail, "VERR_VMX_NO_VMX",
     "Windows runs in a virtual machine (VMwareVMware): turn on nested virtualization"},
    {"the VM died: no NDIS6 filter on the host-only adapter",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("poweroff"));
       r.File(std::string(kLogs) + "\\VBox.log", testdata::vbox::kVboxLog61IntnetFltNotFound);
     },
     "VirtualBox VM", "vm.start-failed", Verdict::kFail, "VERR_INTNET_FLT_IF_NOT_FOUND",
     "the adapter \"VirtualBox Host-Only Ethernet Adapter #2\" and tick \"VirtualBox NDIS6 Bridged Networking Driver\""},
    {"the VM died: VT-x locked off",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("aborted"));
       r.File(std::string(kLogs) + "\\VBox.log",
              "00:00:00.660000 Power up failed (vrc=VERR_VMX_MSR_LOCKING_FAILED, rc=E_FAIL (0X80004005))\r\n");
     },
     "VirtualBox VM", "vm.start-failed", Verdict::kFail, "VERR_VMX_MSR_LOCKING_FAILED",
     "enable Intel Virtualization Technology"},
    {"7.0's aborted with a saved state is a crash",
     [](Record& r) { r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("aborted-saved")); },
     "VirtualBox VM", "vm.start-failed", Verdict::kFail, "(VMState: aborted-saved)", "VirtualBox Manager"},
    {"a Guru Meditation",
     [](Record& r) { r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("gurumeditation")); },
     "VirtualBox VM", "vm.guru-meditation", Verdict::kFail, "Guru Meditation", "controlvm default poweroff"},
    {"a paused machine",
     [](Record& r) { r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("paused")); },
     "VirtualBox VM", "vm.paused", Verdict::kWarn, "is paused", "controlvm default resume"},
    {"a machine in the middle of saving",
     [](Record& r) { r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("saving")); },
     "VirtualBox VM", "vm.busy", Verdict::kWarn, "(saving)", "Wait until it is done"},
    {"a saved machine is fine",
     [](Record& r) { r.Run(kManage, {"showvminfo", "default", "--machinereadable"}, ShowVmInfo("saved")); },
     "VirtualBox VM", "vm.ok", Verdict::kOk, "(saved)", ""},
    {"VirtualBox Manager holds the powered-off machine",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"},
             ShowVmInfo("poweroff") + "SessionName=\"GUI/Qt\"\r\n");
     },
     "VirtualBox VM", "vm.locked", Verdict::kFail, "held by another session (GUI/Qt)",
     "Close the machine's window in VirtualBox Manager"},
    {"a running machine shown in VirtualBox Manager is fine",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"},
             ShowVmInfo("running") + "SessionName=\"GUI/Qt\"\r\n");
     },
     "VirtualBox VM", "vm.ok", Verdict::kOk, "(running)", ""},
    {"the machine inaccessible: the drive has another letter",
     [](Record& r) {
       r.Run(kManage, {"list", "vms"}, "\"<inaccessible>\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\r\n");
       r.Run(kManage, {"showvminfo", "5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11"},
             "Name:            <inaccessible!>\r\nUUID:            5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11\r\n"
             "Config file:     E:\\dt\\data\\storage\\machines\\default\\default\\default.vbox\r\n");
       r.Unrun({"showvminfo", "default", "--machinereadable"});
     },
     "VirtualBox VM", "vm.inaccessible", Verdict::kFail,
     "it looks for it at E:\\dt\\data\\storage\\machines\\default\\default\\default.vbox",
     "Give the drive its old letter E: again (Disk Management), or let VirtualBox find it here (its files are kept): "
     "C:\\VBox\\VBoxManage.exe unregistervm 5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11, then C:\\VBox\\VBoxManage.exe "
     "registervm"},
    {"the machine inaccessible, its UUID known from its settings file",
     [](Record& r) {
       r.Run(kManage, {"list", "vms"}, "\"<inaccessible>\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\r\n");
       r.Unrun({"showvminfo", "default", "--machinereadable"});
     },
     "VirtualBox VM", "vm.inaccessible", Verdict::kFail, "registervm fails while it holds that UUID",
     "unregistervm 5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11, then"},
    {"the settings file's UUID differs from VirtualBox's record",
     [](Record& r) {
       r.Run(kManage, {"list", "vms"}, "\"<inaccessible>\" {0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c}\r\n");
       r.Run(kManage, {"showvminfo", "0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c"},
             "Name:            <inaccessible!>\r\nUUID:            0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c\r\n"
             "Config file:     D:\\dt\\data\\storage\\machines\\default\\default\\default.vbox\r\n");
       r.Unrun({"showvminfo", "default", "--machinereadable"});
     },
     "VirtualBox VM", "vm.uuid-mismatch", Verdict::kFail, "holds {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}",
     "unregistervm 0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c, then"},
    {"an inaccessible machine of someone else is not this one",
     [](Record& r) {
       r.Run(kManage, {"list", "vms"}, "\"<inaccessible>\" {0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c}\r\n");
       r.Run(kManage, {"showvminfo", "0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c"},
             "Name:            <inaccessible!>\r\nConfig file:     C:\\Users\\ann\\VirtualBox VMs\\x\\x.vbox\r\n");
       r.Unrun({"showvminfo", "default", "--machinereadable"});
     },
     "VirtualBox VM", "vm.not-registered", Verdict::kFail, "VirtualBox no longer knows the machine", kRegister},
    {"VirtualBox has a machine of the name, the root folder none",
     [](Record& r) {
       r.Remove(kConfig);
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"},
             ShowVmInfo("poweroff", "C:\\\\Users\\\\ann\\\\.docker\\\\machine\\\\machines\\\\default\\\\default\\\\default.vbox"));
     },
     "VirtualBox VM", "vm.name-taken", Verdict::kFail,
     "(its settings are in C:\\Users\\ann\\.docker\\machine\\machines\\default\\default\\default.vbox), but the root "
     "folder has no machine: start.sh does not create one, and docker-machine start fails with \"Host does not exist\"",
     "app.machine.name in quayshell.yml"},
    {"VirtualBox has a machine of a name beyond ASCII, the root folder none",
     [](Record& r) {
       r.Remove(kConfig);
       r.f.settings.Machine.Name = "B\xC3\xBCro";
       r.Run(kManage, {"list", "vms"}, "\"B\xC3\xBCro\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\r\n");
       r.Run(kManage, {"showvminfo", "B\xC3\xBCro", "--machinereadable"},
             ShowVmInfo("poweroff", "C:\\\\Users\\\\ann\\\\VirtualBox VMs\\\\B\xC3\xBCro\\\\B\xC3\xBCro.vbox"));
     },
     "VirtualBox VM", "vm.name-taken", Verdict::kFail,
     "VirtualBox already has a machine named \"B\xC3\xBCro\" (its settings are in C:\\Users\\ann\\VirtualBox "
     "VMs\\B\xC3\xBCro\\B\xC3\xBCro.vbox)",
     "app.machine.name in quayshell.yml"},
    {"a machine name beyond ASCII, which docker-machine creates none of",
     [](Record& r) {
       r.Remove(kConfig);
       r.File("D:\\dt\\data\\storage\\cache\\boot2docker.iso");
       r.f.settings.Machine.Name = "B\xC3\xBCro";
     },
     "Docker machine", "machine.name-refused", Verdict::kFail,
     "no machine \"B\xC3\xBCro\" yet: docker-machine creates none of that name, and start.sh fails with \"Invalid "
     "hostname specified. Allowed hostname chars are: 0-9a-zA-Z . -\"",
     "Name the machine with letters, digits, '.' and '-' only"},
    {"VirtualBox 6.1.26's driver VBoxDrv stopped",
     [](Record& r) { r.f.services["VBoxDrv"] = ServiceState::kStopped; }, "VirtualBox VM", "vm.driver-stopped",
     Verdict::kFail, "VBoxDrv is not running", "sc.exe start VBoxDrv"},
    {"VirtualBox 7.0's driver VBoxSup stopped",
     [](Record& r) {
       r.Run(kManage, {"--version"}, testdata::vbox::kVersion70);
       r.f.services["VBoxSup"] = ServiceState::kStopped;
       r.f.services["VBoxDrv"] = ServiceState::kNotInstalled;
     },
     "VirtualBox VM", "vm.driver-stopped", Verdict::kFail, "VBoxSup is not running", "sc.exe start VBoxSup"},
    {"VBoxManage names no version, the one driver installed is VBoxDrv, stopped",
     [](Record& r) {
       r.Unrun({"--version"});
       r.f.services["VBoxDrv"] = ServiceState::kStopped;
     },
     "VirtualBox VM", "vm.driver-stopped", Verdict::kFail, "VBoxDrv is not running", "sc.exe start VBoxDrv"},
    {"VBoxManage names no version, the one driver installed is VBoxSup, stopped",
     [](Record& r) {
       r.Unrun({"--version"});
       r.f.services["VBoxSup"] = ServiceState::kStopped;
       r.f.services["VBoxDrv"] = ServiceState::kNotInstalled;
     },
     "VirtualBox VM", "vm.driver-stopped", Verdict::kFail, "VBoxSup is not running", "sc.exe start VBoxSup"},
    {"VBoxManage names no version, a stopped VBoxDrv beside a running VBoxSup",
     [](Record& r) {
       r.Unrun({"--version"});
       r.f.services["VBoxSup"] = ServiceState::kRunning;
       r.f.services["VBoxDrv"] = ServiceState::kStopped;
     },
     "VirtualBox VM", "vm.ok", Verdict::kOk, "VirtualBox knows the machine", ""},
    {"a stopped VBoxDrv left behind beside 6.1.40's running VBoxSup",
     [](Record& r) {
       r.Run(kManage, {"--version"}, "6.1.40r154048\r\n");
       r.f.services["VBoxSup"] = ServiceState::kRunning;
       r.f.services["VBoxDrv"] = ServiceState::kStopped;
     },
     "VirtualBox VM", "vm.ok", Verdict::kOk, "VirtualBox knows the machine", ""},
    {"docker-machine 0.16.1 on an AMD processor, no machine yet",
     [](Record& r) {
       r.Remove(kConfig);
       r.File("D:\\dt\\data\\storage\\cache\\boot2docker.iso");
       r.f.processor_vendor = "AuthenticAMD";
     },
     "Docker machine", "machine.amd-vtx-check", Verdict::kFail,
     "docker-machine 0.16.1 tests AMD processors wrongly, and its create refuses with \"This computer doesn't have "
     "VT-X/AMD-v enabled",
     "Put docker-machine 0.16.2 into D:\\dt\\app, or add to env in quayshell.yml: VIRTUALBOX_NO_VTX_CHECK: '1'"},
    {"docker-machine 0.16.2 on an AMD processor",
     [](Record& r) {
       r.Remove(kConfig);
       r.File("D:\\dt\\data\\storage\\cache\\boot2docker.iso");
       r.f.processor_vendor = "AuthenticAMD";
       r.Run(kDockerMachine, {"version"}, "docker-machine.exe version 0.16.2, build bd45ab13");
     },
     "Docker machine", "machine.none", Verdict::kOk, "start.sh creates it", ""},
    {"docker-machine 0.16.1 on AMD with the check skipped",
     [](Record& r) {
       r.Remove(kConfig);
       r.File("D:\\dt\\data\\storage\\cache\\boot2docker.iso");
       r.f.processor_vendor = "AuthenticAMD";
       r.f.root.Cfg.Common.Env["VIRTUALBOX_NO_VTX_CHECK"] = "1";
     },
     "Docker machine", "machine.none", Verdict::kOk, "start.sh creates it", ""},
    {"Hyper-V on, no machine yet: docker-machine's create refuses",
     [](Record& r) {
       r.Remove(kConfig);
       r.File("D:\\dt\\data\\storage\\cache\\boot2docker.iso");
       r.f.env["SYSTEMROOT"] = "C:\\Windows";
       r.File("C:\\Windows\\System32\\vmms.exe");
       r.f.hypervisor = Tristate::kYes;
       r.f.hypervisor_vendor = "Microsoft Hv";
       r.f.hyperv_root = Tristate::kYes;
     },
     "Docker machine", "machine.hyperv-check", Verdict::kFail, "\"This computer is running Hyper-V.",
     "VirtualBox 6 runs beside Hyper-V (slowly): add to env in quayshell.yml: VIRTUALBOX_NO_VTX_CHECK: '1'"},
    {"Hyper-V on with VirtualBox 5.2, no machine yet",
     [](Record& r) {
       r.Remove(kConfig);
       r.File("D:\\dt\\data\\storage\\cache\\boot2docker.iso");
       r.f.env["SYSTEMROOT"] = "C:\\Windows";
       r.File("C:\\Windows\\System32\\vmms.exe");
       r.f.hypervisor = Tristate::kYes;
       r.Run(kManage, {"--version"}, testdata::vbox::kVersion52);
     },
     "Docker machine", "machine.hyperv-check", Verdict::kFail, "Hyper-V runs",
     "Turn Hyper-V off: bcdedit /set hypervisorlaunchtype off"},
    {"Windows inside VMware: no Hyper-V switch to turn",
     [](Record& r) {
       r.f.hypervisor = Tristate::kYes;
       r.f.hypervisor_vendor = "VMwareVMware";
       r.f.firmware = Tristate::kUnknown;
     },
     "Virtualization", "virtualization.guest", Verdict::kWarn, "Windows runs in a virtual machine (VMwareVMware)",
     "Turn on nested virtualization for this virtual machine on its host"},
    {"Windows as a guest of Hyper-V (Azure): no root partition",
     [](Record& r) {
       r.f.hypervisor = Tristate::kYes;
       r.f.hypervisor_vendor = "Microsoft Hv";
       r.f.hyperv_root = Tristate::kNo;
       r.f.firmware = Tristate::kUnknown;
     },
     "Virtualization", "virtualization.guest", Verdict::kWarn, "Windows runs in a virtual machine (Microsoft Hv)",
     "nested virtualization"},
    {"Hyper-V's own root partition",
     [](Record& r) {
       r.f.hypervisor = Tristate::kYes;
       r.f.hypervisor_vendor = "Microsoft Hv";
       r.f.hyperv_root = Tristate::kYes;
     },
     "Virtualization", "virtualization.hypervisor-slow", Verdict::kWarn, "a hypervisor already runs",
     "bcdedit /set hypervisorlaunchtype off"},
    {"docker.exe missing", [](Record& r) { r.Remove("D:\\dt\\app\\docker.exe"); }, "Layout",
     "layout.docker-missing", Verdict::kWarn, "every docker command in the shell fails",
     "Copy docker.exe from Docker Toolbox into the application folder."},
    {"a root folder beyond the ANSI code page",
     [](Record& r) {
       r.f.root.RootPath = "D:\\\xD0\x96";
       r.f.root_in_ansi = Tristate::kNo;
       r.f.ansi_code_page = 1252;
     },
     "Root folder", "root.beyond-ansi", Verdict::kFail,
     "characters Windows' ANSI code page (1252) cannot write: docker-machine cannot read the machine's certificates",
     "Move the root folder to a short path of plain letters"},
    {"a root folder beyond ASCII within the ANSI code page",
     [](Record& r) {
       r.f.root.RootPath = "D:\\J\xC3\xBCrgen";
       r.f.root_in_ansi = Tristate::kYes;
     },
     "Root folder", "root.non-ascii", Verdict::kWarn, "letters beyond ASCII", "plain letters"},
    {"a user profile beyond the ANSI code page",
     [](Record& r) {
       r.f.env["USERPROFILE"] = "C:\\Users\\\xD0\x96";
       r.f.profile_in_ansi = Tristate::kNo;
       r.f.ansi_code_page = 1252;
     },
     "Root folder", "root.profile-beyond-ansi", Verdict::kWarn, "C:\\Users\\\xD0\x96 has characters",
     "Windows account whose name has plain letters only"},
    {"two DHCP servers on the machine's network",
     [](Record& r) {
       r.Run(kManage, {"list", "dhcpservers"},
             std::string(testdata::vbox::kListDhcpservers60) + testdata::vbox::kListDhcpservers60);
     },
     "Host network", "network.dhcp-duplicate", Verdict::kWarn,
     "2 DHCP servers serve the machine's network HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2",
     "dhcpserver remove --netname \"HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2\""},
    {"two DHCP servers on the machine's network, one of them disabled",
     [](Record& r) {
       std::string disabled = testdata::vbox::kListDhcpservers60;
       disabled.replace(disabled.find("Yes"), 3, "No");
       r.Run(kManage, {"list", "dhcpservers"}, disabled + testdata::vbox::kListDhcpservers60);
     },
     "Host network", "network.ready", Verdict::kOk, "is ready for it", ""},
    {"a disabled DHCP server whose range holds the host's address",
     [](Record& r) {
       std::string t = testdata::vbox::kListDhcpservers61;
       t.replace(t.find("192.168.99.100"), 14, "192.168.99.1");
       t.replace(t.find("Enabled:        Yes"), 19, "Enabled:        No");
       r.Run(kManage, {"list", "dhcpservers"}, t);
     },
     "Host network", "network.ready", Verdict::kOk, "is ready for it", ""},
    {"a DHCP range over the host's address",
     [](Record& r) {
       std::string t = testdata::vbox::kListDhcpservers61;
       t.replace(t.find("192.168.99.100"), 14, "192.168.99.1");
       r.Run(kManage, {"list", "dhcpservers"}, t);
     },
     "Host network", "network.dhcp-range", Verdict::kWarn,
     "hands out 192.168.99.1 to 192.168.99.254, the host's own address 192.168.99.1 among them", "dhcpserver remove"},
    {"a DHCP range outside the network",
     [](Record& r) {
       std::string t = testdata::vbox::kListDhcpservers60;
       t.replace(t.find("192.168.99.254"), 14, "192.168.98.254");
       r.Run(kManage, {"list", "dhcpservers"}, t);
     },
     "Host network", "network.dhcp-range", Verdict::kWarn, "outside the network 192.168.99.0/24", "dhcpserver remove"},
    {"the host-only adapter driver stopped",
     [](Record& r) {
       r.f.services["VBoxNetAdp6"] = ServiceState::kStopped;
       r.f.services["VBoxNetAdp"] = ServiceState::kNotInstalled;
     },
     "Host network", "network.adapter-driver-stopped", Verdict::kFail,
     "VBoxNetAdp6 is not running: the host-only adapters do not work", "sc.exe start VBoxNetAdp6"},
    {"an old NDIS5 adapter driver left stopped beside the running NDIS6 one",
     [](Record& r) {
       r.f.services["VBoxNetAdp6"] = ServiceState::kRunning;
       r.f.services["VBoxNetAdp"] = ServiceState::kStopped;
     },
     "Host network", "network.ready", Verdict::kOk, "is ready for it", ""},
    {"the machine shares only C:\\Users, the root folder is on D:",
     [](Record& r) {
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"},
             ShowVmInfo() + "SharedFolderNameMachineMapping1=\"c/Users\"\r\n"
                            "SharedFolderPathMachineMapping1=\"\\\\\\\\?\\\\c:\\\\Users\"\r\n");
     },
     "VirtualBox VM", "vm.shared-folders", Verdict::kWarn,
     "the machine shares only c:\\Users, not D:\\dt: docker's bind mounts of folders there come up empty",
     "sharedfolder add default --name d/dt --hostpath D:\\dt --automount"},
    {"a root folder below the shared C:\\Users",
     [](Record& r) {
       r.f.root.RootPath = "C:\\Users\\ann\\dt";
       r.Run(kManage, {"showvminfo", "default", "--machinereadable"},
             ShowVmInfo() + "SharedFolderNameMachineMapping1=\"c/Users\"\r\n"
                            "SharedFolderPathMachineMapping1=\"\\\\\\\\?\\\\c:\\\\Users\"\r\n");
     },
     "VirtualBox VM", "vm.ok", Verdict::kOk, "VirtualBox knows the machine", ""},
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
     "modifyvm 5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11 --name default-other), then run C:\\VBox\\VBoxManage.exe "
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
    {"the server certificate signed by another CA of the same name",
     [](Record& r) { r.File("D:\\dt\\data\\storage\\certs\\ca.pem", testdata::kOtherCaPem); },
     "Certificates", "certs.unknown-authority", Verdict::kFail,
     "server.pem is not signed by D:\\dt\\data\\storage\\certs\\ca.pem: docker commands fail with \"x509: "
     "certificate signed by unknown authority\"",
     "Run docker-machine regenerate-certs -f default."},
    {"the machine folder's copy of the CA is another one",
     [](Record& r) { r.File(std::string(kMachineDir) + "\\ca.pem", testdata::kOtherCaPem); },
     "Certificates", "certs.unknown-authority", Verdict::kFail,
     "server.pem is not signed by D:\\dt\\data\\storage\\machines\\default\\ca.pem", "regenerate-certs -f default."},
    {"the server certificate of the other CA beside it",
     [](Record& r) {
       r.File("D:\\dt\\data\\storage\\certs\\ca.pem", testdata::kOtherCaPem);
       r.File(std::string(kMachineDir) + "\\ca.pem", testdata::kOtherCaPem);
       r.File(std::string(kMachineDir) + "\\server.pem", testdata::kOtherServerPem);
     },
     "Certificates", "certs.ok", Verdict::kOk, "valid until 2029-11-30", ""},
    {"Boot2Docker 19.03 under VirtualBox 5.2",
     [](Record& r) { r.Run(kManage, {"--version"}, testdata::vbox::kVersion52); }, "Boot2Docker image",
     "image.virtualbox-too-old", Verdict::kWarn,
     std::string(kMachineIso) + " is b2d-v19.03.1, which mounts none of the machine's shared "
                                "folders under VirtualBox 5.2.44r139111: docker's bind mounts come up empty",
     "Install VirtualBox 6.0.10 or later; the machine and its disk stay as they are."},
    {"Boot2Docker 19.03 under VirtualBox 6.0.8, the last before the change",
     [](Record& r) { r.Run(kManage, {"--version"}, "6.0.8r130520\r\n"); }, "Boot2Docker image",
     "image.virtualbox-too-old", Verdict::kWarn, "under VirtualBox 6.0.8r130520", "VirtualBox 6.0.10 or later"},
    {"Boot2Docker 19.03 under VirtualBox 6.0.10",
     [](Record& r) { r.Run(kManage, {"--version"}, "6.0.10r132072\r\n"); }, "Boot2Docker image", "image.ok",
     Verdict::kOk, std::string(kMachineIso) + " is b2d-v19.03.1", ""},
    {"Boot2Docker 18.09 under VirtualBox 5.2",
     [](Record& r) {
       r.Run(kManage, {"--version"}, testdata::vbox::kVersion52);
       r.Image(kMachineIso, "b2d-v18.09.1");
     },
     "Boot2Docker image", "image.ok", Verdict::kOk, "b2d-v18.09.1", ""},
    {"no machine yet: the cached image start.sh creates it from, under VirtualBox 5.2",
     [](Record& r) {
       r.Remove(kConfig);
       r.Run(kManage, {"--version"}, testdata::vbox::kVersion52);
       r.Image(kCachedIso, "b2d-v19.03.1");
     },
     "Boot2Docker image", "image.virtualbox-too-old", Verdict::kWarn,
     std::string(kCachedIso) + " is b2d-v19.03.1", "VirtualBox 6.0.10 or later"},
    {"the machine's own image decides, not the cache's",
     [](Record& r) {
       r.Run(kManage, {"--version"}, testdata::vbox::kVersion52);
       r.Image(kMachineIso, "b2d-v18.09.1");
       r.Image(kCachedIso, "b2d-v19.03.1");
     },
     "Boot2Docker image", "image.ok", Verdict::kOk, "b2d-v18.09.1", ""},
    {"an image that names no version", [](Record& r) { r.Image(kMachineIso, "CDROM"); }, "Boot2Docker image",
     "image.not-checked", Verdict::kOk, "no boot2docker.iso that names its Boot2Docker version", ""},
    {"an image's first bytes are no volume name",
     [](Record& r) {
       r.Run(kManage, {"--version"}, testdata::vbox::kVersion52);
       r.File(kMachineIso, "b2d-v19.03.1" + std::string(20, ' '));
     },
     "Boot2Docker image", "image.not-checked", Verdict::kOk, "no boot2docker.iso that names its Boot2Docker version", ""},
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
  for (const CheckRow& step : kChecks) {
    for (const Finding& f : Decide(r.f, step.name).findings) {
      EXPECT_EQ(f.fix.find(" rm "), std::string::npos) << f.fix;
      // unregistervm alone keeps the files; with --delete it removes them.
      EXPECT_EQ(f.fix.find("--delete"), std::string::npos) << f.fix;
      if (f.verdict != Verdict::kOk) {
        EXPECT_FALSE(f.fix.empty()) << f.id;
      }
      if (f.verdict != Verdict::kFail) {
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
