// quayshell-doctor.exe run under Wine on a table of root folders, one per
// cause of a Docker Toolbox that will not come up, with VBoxManage answering
// as VirtualBox 6.1 does and the real docker-machine.exe where there is one:
// each check's verdict line, the fix, the exit status, the root folder and
// the user's folders byte for byte as they were, and VBoxManage only asked.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <cpuid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "doctor/testdata/certificates.h"
#include "doctor/testdata/vbox_formats.h"
#include "tests/e2e/fixture.h"
#include "tests/e2e/reports.h"
#include "tests/e2e/text.h"
#include "tests/standins/report.h"
#include "tests/standins/virtualbox_answers.h"

namespace e2e {
namespace {

constexpr DWORD kDoctorTimeoutMs = 180000;

using DoctorRun = ProgramRun;  // output with CR removed

using Env = EnvChanges;

// Runs exe in the case folder with standard input from NUL and its output
// into a file of the case folder.
DoctorRun RunProgram(const Root& root, const std::string& exe, const Env& env, const std::string& args) {
  // Without the variables the doctor looks at.
  std::wstring block = EnvironmentBlock(root, env,
                                        {L"VBOX_", L"HTTP_PROXY", L"HTTPS_PROXY", L"NO_PROXY", L"MACHINE_",
                                         L"DOCKER_", L"DM_STANDIN_", L"STANDIN_"});
  DoctorRun run = RunToFile(exe, args, root.dir(), std::move(block), Join(root.dir(), "program-out.txt"), 0,
                            kDoctorTimeoutMs);
  std::erase(run.out, '\r');
  return run;
}

// Runs the doctor of the root.
DoctorRun RunDoctor(const Root& root, const Env& env, const std::string& args = "") {
  return RunProgram(root, root.At("quayshell-doctor.exe"), env, args);
}

// Every file and folder below path, with each file's bytes.
std::map<std::string, std::string> Snapshot(const std::string& path) {
  std::map<std::string, std::string> files;
  const auto base = FsPath(path);
  for (const auto& e : std::filesystem::recursive_directory_iterator(base)) {
    auto rel = std::filesystem::relative(e.path(), base).u8string();
    std::string name(rel.begin(), rel.end());
    files[name] = e.is_directory() ? std::string("<folder>") : ReadFile(Join(path, name));
  }
  return files;
}

// The report line of a check: "  FAIL  VirtualBox          ...", looked for
// among the check lines, which stand between the heading and the summary.
std::string VerdictLine(const std::string& out, const std::string& check) {
  std::string name = check;
  name.resize(20, ' ');
  size_t at = out.find("\n\n");
  if (at == std::string::npos) return "<no check lines>";
  for (at += 2; at < out.size();) {
    size_t nl = out.find('\n', at);
    if (nl == std::string::npos || nl == at) break;
    std::string line = out.substr(at, nl - at);
    at = nl + 1;
    if (line.size() > 28 && line.compare(8, 20, name) == 0) return line;
  }
  return "<no line for " + check + ">";
}

std::string Verdict(const std::string& line) {
  size_t end = line.find(' ', 2);
  return line.size() < 3 ? "" : line.substr(2, end - 2);
}

// What the machine itself says about virtualization, as the doctor asks it:
// whether that check must fail here (never under a hypervisor, which hides
// the firmware's setting).
bool VirtualizationFailsHere() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 31)) != 0) return false;
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  v.dwMajorVersion = 6;
  v.dwMinorVersion = 2;
  DWORDLONG mask = VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL),
                                       VER_MINORVERSION, VER_GREATER_EQUAL);
  if (!VerifyVersionInfoW(&v, VER_MAJORVERSION | VER_MINORVERSION, mask)) return false;
  return !IsProcessorFeaturePresent(21);  // PF_VIRT_FIRMWARE_ENABLED
}

// Whether this Windows runs as the guest of a hypervisor other than Hyper-V
// (a test machine in VMware, KVM, a cloud), as the doctor reads the
// processor: there VT-x comes only from the host.
bool GuestHere() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & (1u << 31)) == 0) return false;
  __cpuid(0x40000000, eax, ebx, ecx, edx);
  char vendor[13] = {};
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &ecx, 4);
  std::memcpy(vendor + 8, &edx, 4);
  return std::string(vendor) != "Microsoft Hv";
}

// A folder outside the root with the VBoxManage stand-in; returned with the
// trailing backslash, as VirtualBox's installer sets the variables.
std::string AddVirtualBox(const Root& root) {
  std::string dir = Join(root.dir(), "Oracle VirtualBox");
  std::filesystem::create_directories(FsPath(dir));
  std::filesystem::copy_file(FsPath(Program(E2E_VBOXMANAGE_STANDIN)), FsPath(Join(dir, "VBoxManage.exe")),
                             std::filesystem::copy_options::overwrite_existing);
  return dir + "\\";
}

// Whether HKEY_LOCAL_MACHINE\key exists already (on a real Windows machine,
// VirtualBox's own installation): the rows that write it then do not run, so
// that nothing of the machine's is changed or removed.
bool MachineKeyExists(const wchar_t* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

constexpr const wchar_t* kVirtualBoxKey = L"SOFTWARE\\Oracle\\VirtualBox";
constexpr const wchar_t* kIntegrityKey =
    L"SYSTEM\\CurrentControlSet\\Control\\DeviceGuard\\Scenarios\\HypervisorEnforcedCodeIntegrity";

// A registry value of the test's prefix, removed again at the end. Writing
// below HKEY_LOCAL_MACHINE takes an administrator on Windows: for anyone
// else ok() is false and nothing changes.
class ScopedInstallDir {
 public:
  explicit ScopedInstallDir(const std::string& dir) {
    std::wstring value = Wide(dir);
    LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr,
                              &key_, nullptr);
    if (rc == ERROR_ACCESS_DENIED) return;
    EXPECT_EQ(rc, ERROR_SUCCESS) << "cannot create HKLM\\SOFTWARE\\Oracle\\VirtualBox";
    if (rc != ERROR_SUCCESS) return;
    rc = RegSetValueExW(key_, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(rc, ERROR_SUCCESS);
  }
  ~ScopedInstallDir() {
    if (key_ == nullptr) return;
    RegCloseKey(key_);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY, 0);
    // The parent too, unless something else lives in it.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Oracle", KEY_WOW64_64KEY, 0);
  }
  ScopedInstallDir(const ScopedInstallDir&) = delete;
  ScopedInstallDir& operator=(const ScopedInstallDir&) = delete;
  bool ok() const { return key_ != nullptr; }

 private:
  static constexpr const wchar_t* kKey = L"SOFTWARE\\Oracle\\VirtualBox";
  HKEY key_ = nullptr;
};

// A registry value of the test's prefix, removed again at the end with its
// key (and the key's parent, unless something else lives in it).
class ScopedMachineValue {
 public:
  ScopedMachineValue(std::wstring key, const wchar_t* name, DWORD value) : key_(std::move(key)) {
    LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                              nullptr, &handle_, nullptr);
    if (rc == ERROR_ACCESS_DENIED) return;
    EXPECT_EQ(rc, ERROR_SUCCESS) << "cannot create HKLM key";
    if (rc != ERROR_SUCCESS) return;
    rc = RegSetValueExW(handle_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    EXPECT_EQ(rc, ERROR_SUCCESS);
  }
  ~ScopedMachineValue() {
    if (handle_ == nullptr) return;
    RegCloseKey(handle_);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), KEY_WOW64_64KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key_.substr(0, key_.rfind(L'\\')).c_str(), KEY_WOW64_64KEY, 0);
  }
  ScopedMachineValue(const ScopedMachineValue&) = delete;
  ScopedMachineValue& operator=(const ScopedMachineValue&) = delete;
  bool ok() const { return handle_ != nullptr; }

 private:
  std::wstring key_;
  HKEY handle_ = nullptr;
};

// The real docker-machine.exe (its BUILD.txt tells how it was made), when
// this machine has it.
std::string RealDockerMachine() {
  const std::string path = "Z:\\work\\shared\\tools\\docker-machine\\docker-machine.exe";
  return std::filesystem::exists(FsPath(path)) ? path : "";
}

std::string JsonPath(const std::string& path) {
  std::string esc;
  for (char c : path) esc += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return esc;
}

// UTF-8 text in the ANSI code page, as VBoxManage converts its output for
// a pipe.
std::string Ansi(const std::string& utf8) {
  const std::wstring wide = Wide(utf8);
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// A proxy nobody listens at: any program that would go online fails at once.
constexpr char kClosedProxy[] = "http://127.0.0.1:9";

using doctor::testdata::kCaPem;
using doctor::testdata::kExpiredPem;
using doctor::testdata::kServerPem;

// VirtualBox 6.1's answers, as VBoxManage writes them on Windows.
constexpr const char* kHostOnlyIf = standin::kHostOnlyAdapter;
constexpr char kVmList[] = "\"default\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\r\n";

// showvminfo default --machinereadable of a machine whose settings file is
// cfg (with VirtualBox 6's escaped backslashes).
std::string ShowVmInfo(const std::string& cfg, const std::string& state = "running",
                       const std::string& adapter = "VirtualBox Host-Only Ethernet Adapter") {
  const std::string c = JsonPath(cfg);
  return "name=\"default\"\r\n"
         "groups=\"/\"\r\n"
         "ostype=\"Linux 2.6 / 3.x / 4.x (64-bit)\"\r\n"
         "UUID=\"5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11\"\r\n"
         "CfgFile=\"" + c + "\"\r\n"
         "SnapFldr=\"" + JsonPath(cfg.substr(0, cfg.rfind('\\'))) + "\\\\Snapshots\"\r\n"
         "LogFldr=\"" + JsonPath(cfg.substr(0, cfg.rfind('\\'))) + "\\\\Logs\"\r\n"
         "memory=1024\r\n"
         "cpus=1\r\n"
         "nic1=\"nat\"\r\n"
         "nictype1=\"82540EM\"\r\n"
         "nic2=\"hostonly\"\r\n"
         "hostonlyadapter2=\"" + adapter + "\"\r\n"
         "VMState=\"" + state + "\"\r\n"
         "VMStateChangeTime=\"2026-12-16T20:11:05.123000000\"\r\n";
}

// Where the doctor finds VirtualBox: through VBOX_MSI_INSTALL_PATH,
// VBOX_INSTALL_PATH, the registry, or the registry while
// VBOX_MSI_INSTALL_PATH still names the folder of an old installation.
enum class VBox { kMsi, kInstall, kRegistry, kStaleMsi, kNone };
enum class Dm { kStandIn, kReal };

// One answer of VBoxManage: by its arguments joined with blanks.
struct Answer {
  std::string args;
  std::string out;
  int exit = 0;
  std::string err;
};

struct Case {
  const char* name;
  std::function<void(Root&)> setup;  // after the good layout is in place
  VBox vbox = VBox::kMsi;
  Env env;
  std::vector<Answer> answers;  // over the default ones
  Dm dm = Dm::kStandIn;
  // Check name -> verdict ("ok", "warn", "FAIL"), and a text its line holds.
  std::vector<std::tuple<std::string, std::string, std::string>> want;
  std::vector<std::string> fixes;   // texts of the summary's fix lines
  std::vector<std::string> absent;  // texts the output must not hold
  bool memory_integrity = false;    // HKLM's memory integrity switched on
  bool needs_host_network = false;  // a network adapter of this machine to collide with
  const char* root_name = nullptr;  // the root folder's name, UTF-8; default: the case's name
  bool ansi = false;                // VBoxManage's answers in the ANSI code page, as it writes into a pipe
};

const std::string kStore = "data\\storage";
const std::string kMachine = "data\\storage\\machines\\default";
const std::string kVboxFile = "data\\storage\\machines\\default\\default\\default.vbox";

struct MachineOptions {
  std::string storage;                   // where it is created; default the root's data\storage
  std::string cidr = "192.168.99.1/24";  // --virtualbox-hostonly-cidr
  bool proxy = true;                     // made with the closed proxy as --engine-env, as start.sh does
};

// A machine made by the real docker-machine.exe as start.sh makes it: its
// config.json and certificates as that program writes them. VBoxManage
// answers the checks before the creation and fails its first creating
// command, so the machine's VirtualBox part is added here, with the address
// its first start records and the server certificate its provisioning
// leaves.
void AddMachine(Root& r, const MachineOptions& o = {}) {
  const std::string storage = o.storage.empty() ? r.At(kStore) : o.storage;
  // An image docker-machine takes as the current one while GitHub cannot be
  // asked: its volume name where ISO 9660 keeps it.
  std::string iso(0x8800, '\0');
  const std::string label = "Boot2Docker-v19.03.1";
  iso.replace(0x8028, 32, label + std::string(32 - label.size(), ' '));
  WriteFile(Join(storage, "cache\\boot2docker.iso"), iso);
  const std::string vbox = Join(r.dir(), "creating\\VirtualBox\\");
  std::filesystem::create_directories(FsPath(vbox));
  std::filesystem::copy_file(FsPath(Program(E2E_VBOXMANAGE_STANDIN)), FsPath(vbox + "VBoxManage.exe"),
                             std::filesystem::copy_options::overwrite_existing);
  const std::string answers = Join(r.dir(), "creating\\answers");
  WriteFile(Join(answers, "--version.out"), "6.1.26r145957\r\n");
  WriteFile(Join(answers, "list hostonlyifs.out"), kHostOnlyIf);
  std::string args = "create -d virtualbox --virtualbox-hostonly-cidr " + o.cidr;
  if (o.proxy) args += std::string(" --engine-env HTTP_PROXY=") + kClosedProxy + " --engine-env HTTPS_PROXY=" + kClosedProxy;
  const DoctorRun created = RunProgram(r, RealDockerMachine(), {{"MACHINE_STORAGE_PATH", storage},
                                                                {"VBOX_MSI_INSTALL_PATH", vbox},
                                                                {"VBOXMANAGE_STANDIN_ANSWERS", answers},
                                                                {"STANDIN_REPORT", Join(r.dir(), "creating\\report.txt")},
                                                                {"VIRTUALBOX_NO_VTX_CHECK", "1"},
                                                                {"MACHINE_BUGSNAG_API_TOKEN", "no-report"},
                                                                {"HTTP_PROXY", kClosedProxy},
                                                                {"HTTPS_PROXY", kClosedProxy}},
                                       args + " default");
  const std::string config_path = Join(storage, "machines\\default\\config.json");
  std::string config = ReadFile(config_path);
  ASSERT_NE(config.find("\"DriverName\": \"virtualbox\""), std::string::npos) << created.out;
  const std::string no_address = "\"IPAddress\": \"\"";
  ASSERT_NE(config.find(no_address), std::string::npos) << config;
  config.replace(config.find(no_address), no_address.size(), "\"IPAddress\": \"192.168.99.100\"");
  WriteFile(config_path, config);
  if (!o.storage.empty()) WriteFile(r.At(kMachine + "\\config.json"), config);
  WriteFile(r.At(kVboxFile), "<?xml version=\"1.0\"?>\n<VirtualBox/>\n");
  // The CA that signed the server certificate, in place of the one the
  // creation made.
  WriteFile(Join(storage, "certs\\ca.pem"), kCaPem);
  WriteFile(r.At(kMachine + "\\server.pem"), kServerPem);
}

// A running machine's answers: registered, its settings where they belong.
std::vector<Answer> Registered(const std::string& state = "running",
                               const std::string& adapter = "VirtualBox Host-Only Ethernet Adapter") {
  return {{"list vms", kVmList},
          {"showvminfo default --machinereadable", "@CFG@" + state + "@" + adapter}};
}

// The first network of a non-loopback adapter of this machine, as the
// doctor sees them; empty when there is none.
std::string HostNetworkHere() {
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buf(size);
  if (GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                           nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buf.data()), &size) != NO_ERROR) {
    return "";
  }
  for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buf.data()); a != nullptr; a = a->Next) {
    if (a->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    for (auto* u = a->FirstUnicastAddress; u != nullptr; u = u->Next) {
      if (u->Address.lpSockaddr == nullptr || u->Address.lpSockaddr->sa_family != AF_INET) continue;
      const auto* b = reinterpret_cast<const unsigned char*>(
          &reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr)->sin_addr);
      if (b[0] == 127 || u->OnLinkPrefixLength == 0 || u->OnLinkPrefixLength > 30) continue;
      return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
             std::to_string(b[3]) + "/" + std::to_string(u->OnLinkPrefixLength);
    }
  }
  return "";
}

std::vector<Case> Cases() {
  const std::string registervm_fix = "registervm";
  return {
    {"good root", nullptr, VBox::kMsi, {}, {}, Dm::kStandIn,
     {{"Layout", "ok", "Docker Toolbox 19.03.1-1"},
      {"Configuration", "ok", "no quayshell.yml"},
      {"VirtualBox", "ok", "VirtualBox 6.1.26r145957 (found through VBOX_MSI_INSTALL_PATH)"},
      {"Host network", "ok", "192.168.99.0/24: the host-only adapter \"VirtualBox Host-Only Ethernet Adapter\" is ready"},
      {"Proxy", "ok", "HTTP_PROXY (environment) and HTTPS_PROXY (environment) set; start.sh adds the machine's address to NO_PROXY"},
      {"Docker machine", "warn", "docker-machine version 0.16.1, build cce350d7; no machine \"default\" yet"},
      {"VirtualBox VM", "ok", "no machine yet"},
      {"Certificates", "ok", "not checked: no machine yet"}},
     {"Put Docker Toolbox's boot2docker.iso into"}},
    {"no metadata", [](Root& r) { r.Info(std::nullopt); }, VBox::kMsi, {}, {}, Dm::kStandIn,
     {{"Layout", "FAIL", "nomadinfo.json is missing from the root folder"}},
     {"Copy nomadinfo.json (Docker Toolbox 19.03.1) from the quayshell release archive"}},
    {"metadata with a byte-order mark", [](Root& r) { r.Info("\xEF\xBB\xBF" + std::string(kInfo)); }, VBox::kMsi, {},
     {}, Dm::kStandIn, {{"Layout", "FAIL", "nomadinfo.json is saved with a byte-order mark"}},
     {"set Encoding to \"UTF-8\" (not \"UTF-8 with BOM\""}},
    {"metadata in UTF-16",
     [](Root& r) {
       std::string utf16 = "\xFF\xFE";
       for (char c : std::string(kInfo)) utf16 += std::string(1, c) + '\0';
       r.Info(utf16);
     },
     VBox::kMsi, {}, {}, Dm::kStandIn, {{"Layout", "FAIL", "nomadinfo.json is saved as UTF-16"}}, {"Save As"}},
    {"no application folder", [](Root& r) { std::filesystem::remove_all(FsPath(r.At("app"))); }, VBox::kMsi, {}, {},
     Dm::kStandIn, {{"Layout", "FAIL", "the application folder"}, {"Docker machine", "ok", "not checked"}}},
    {"no Git Bash", [](Root& r) { std::filesystem::remove(FsPath(r.At("app\\git\\bin\\bash.exe"))); }, VBox::kMsi, {},
     {}, Dm::kStandIn, {{"Layout", "FAIL", "Git Bash is missing"}}},
    {"no start.sh", [](Root& r) { std::filesystem::remove(FsPath(r.At("app\\start.sh"))); }, VBox::kMsi, {}, {},
     Dm::kStandIn, {{"Layout", "FAIL", "Docker Toolbox's start.sh is missing"}}},
    {"no docker-machine.exe", [](Root& r) { std::filesystem::remove(FsPath(r.At("app\\docker-machine.exe"))); },
     VBox::kMsi, {}, {}, Dm::kStandIn, {{"Layout", "FAIL", "docker-machine.exe is missing"}}},
    {"app_path to a missing folder", [](Root& r) { r.Config("common:\n  app_path: 'Q:\\nowhere'\n"); }, VBox::kMsi,
     {}, {}, Dm::kStandIn, {{"Layout", "FAIL", "Q:\\nowhere (app_path) does not exist"}}},
    {"unknown key", [](Root& r) { r.Config("app:\n  machine:\n    cpus: 4\n"); }, VBox::kMsi, {}, {}, Dm::kStandIn,
     {{"Configuration", "warn", "line 3: unknown key \"cpus\" in app.machine, which the launcher ignores"}}},
    {"a tab", [](Root& r) { r.Config("app:\n  machine:\n\tcpu: 2\n"); }, VBox::kMsi, {}, {}, Dm::kStandIn,
     {{"Configuration", "FAIL", "quayshell.yml: yaml: line 3: found character that cannot start any token"}}},
    {"a !-password", [](Root& r) { r.Config("common:\n  env:\n    DOCKER_PASSWORD: !s3cret\n"); }, VBox::kMsi, {},
     {}, Dm::kStandIn,
     {{"Configuration", "warn", "line 3: the value of DOCKER_PASSWORD begins with !, which YAML reads as a tag"}}, {},
     {"s3cret"}},
    {"a secret quoted by a read error",
     [](Root& r) { r.Config("common:\n  env:\n    DOCKER_PASSWORD: *Zq4ssWord\n"); }, VBox::kMsi, {}, {}, Dm::kStandIn,
     {{"Configuration", "FAIL", "quayshell.yml: yaml: unknown anchor 'xxxxx' referenced"}}, {}, {"Zq4ssWord"}},
    {"a secret whose colon was forgotten, in the doctor's own words",
     [](Root& r) { r.Config("common: {env: {DOCKER_PASSWORD Zq4ssWord, HOME: /h}}\n"); }, VBox::kMsi, {}, {},
     Dm::kStandIn,
     {{"Configuration", "warn",
       "line 1: DOCKER_PASSWORD xxxxx in env comes out empty (a secret: its value is not shown)"}},
     {}, {"Zq4ssWord"}},
    {"Common: in another case", [](Root& r) { r.Config("Common:\n  env:\n    A: b\n"); }, VBox::kMsi, {}, {},
     Dm::kStandIn, {{"Configuration", "warn", "line 1: \"Common\" is not read"}}},
    {"VirtualBox through VBOX_INSTALL_PATH", nullptr, VBox::kInstall, {}, {}, Dm::kStandIn,
     {{"VirtualBox", "ok", "(found through VBOX_INSTALL_PATH)"}}},
    {"VirtualBox through the registry, passed on by the launcher", nullptr, VBox::kRegistry, {}, {}, Dm::kStandIn,
     {{"VirtualBox", "ok", "(found through the registry; the launcher passes it on to start.sh)"}}},
    {"VirtualBox installed but not reachable by start.sh", nullptr, VBox::kStaleMsi, {}, {}, Dm::kStandIn,
     {{"VirtualBox", "FAIL", "Old VirtualBox\\VBoxManage.exe (from VBOX_MSI_INSTALL_PATH), but VirtualBox is in"}},
     {"Add to env in quayshell.yml: VBOX_MSI_INSTALL_PATH: '"}},
    {"VirtualBox not found", nullptr, VBox::kNone, {}, {}, Dm::kStandIn,
     {{"VirtualBox", "FAIL", "VirtualBox not found"}}},
    {"a proxy's password never shown", nullptr, VBox::kMsi,
     {{"HTTP_PROXY", "http://user:pa55word@127.0.0.1:9"}}, {}, Dm::kStandIn,
     {{"Proxy", "ok", "HTTP_PROXY (environment) and HTTPS_PROXY (environment) set"}}, {}, {"pa55word"}},
    {"host_cidr not a network", [](Root& r) { r.Config("app:\n  machine:\n    host_cidr: 192.168.99/24\n"); },
     VBox::kMsi, {}, {}, Dm::kStandIn,
     {{"Host network", "FAIL", "host_cidr \"192.168.99/24\" is not an IPv4 network"}}},
    {"two host-only adapters of one name", nullptr, VBox::kMsi, {},
     {{"list hostonlyifs", std::string(kHostOnlyIf) +
                               "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
                               "GUID:            786f6276-656e-4074-8000-0a0027000001\r\n"
                               "DHCP:            Disabled\r\n"
                               "IPAddress:       192.168.56.1\r\n"
                               "NetworkMask:     255.255.255.0\r\n"
                               "Status:          Up\r\n"}},
     Dm::kStandIn,
     {{"Host network", "FAIL", "2 host-only adapters are named \"VirtualBox Host-Only Ethernet Adapter\""}},
     {"Remove all but one of them in VirtualBox's Host Network Manager"}},
    {"the host-only adapter down", nullptr, VBox::kMsi, {},
     {{"list hostonlyifs", [] {
         std::string t = kHostOnlyIf;
         t.replace(t.find("Status:          Up"), 19, "Status:          Down");
         return t;
       }()}},
     Dm::kStandIn, {{"Host network", "FAIL", "is Down: the machine gets no address and start.sh fails"}},
     {"ncpa.cpl"}},
    {"memory integrity with VirtualBox 5.2", nullptr, VBox::kMsi, {}, {{"--version", "5.2.44r139111\r\n"}},
     Dm::kStandIn,
     {{"Virtualization", "FAIL", "memory integrity (core isolation) is on"}},
     {"turn memory integrity off (Windows Security > Device security > Core isolation)"}, {}, true},
    {"boot2docker.iso seeded by the launcher",
     [](Root& r) { WriteFile(r.At("app\\boot2docker.iso"), "CD001"); }, VBox::kMsi, {}, {}, Dm::kStandIn,
     {{"Docker machine", "ok", "the launcher copies"}}},
    {"boot2docker.iso cached",
     [](Root& r) { WriteFile(r.At(kStore + "\\cache\\boot2docker.iso"), "CD001"); }, VBox::kMsi, {}, {},
     Dm::kStandIn, {{"Docker machine", "ok", "start.sh creates it from"}}},
    {"a root folder with a letter beyond ASCII, VirtualBox answering in the ANSI code page",
     [](Root& r) {
       AddMachine(r);
       WriteFile(r.At(kMachine + "\\default\\Logs\\VBox.log"), doctor::testdata::vbox::kVboxLog61VtxDisabled);
     },
     VBox::kMsi, {}, Registered("aborted"), Dm::kReal,
     {{"VirtualBox VM", "FAIL", "died while it started (VBox.log: Power up failed (vrc=VERR_VMX_MSR_ALL_VMX_DISABLED"}},
     {}, {"another VirtualBox machine holds the name"}, false, false, "J\xC3\xBCrgen", true},
    {"the machine inaccessible: the root folder's drive had another letter",
     [](Root& r) { AddMachine(r); }, VBox::kMsi, {},
     {{"list vms", "\"<inaccessible>\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\r\n"},
      {"showvminfo 5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11", "@INACCESSIBLE@"}},
     Dm::kReal,
     {{"VirtualBox VM", "FAIL", "VirtualBox cannot read the machine \"default\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}: it looks for it at Q:"}},
     {"Give the drive its old letter Q: again (Disk Management), or let VirtualBox find it here (its files are kept):",
      "unregistervm 5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11, then"},
     {"VirtualBox no longer knows the machine"}},
    {"Hyper-V holds VT-x without the hypervisor platform",
     [](Root& r) {
       AddMachine(r);
       WriteFile(r.At(kMachine + "\\default\\Logs\\VBox.log"), doctor::testdata::vbox::kVboxLog61HypervNoVmx);
     },
     VBox::kMsi, {}, Registered("poweroff"), Dm::kReal,
     {{"VirtualBox VM", "FAIL", "died while it started (VBox.log: Power up failed (vrc=VERR_VMX_NO_VMX"}},
     {}, {"Enable Intel VT-x or AMD-V"}},
    {"Hyper-V with the hypervisor platform: the machine ran through it",
     [](Root& r) {
       AddMachine(r);
       WriteFile(r.At(kMachine + "\\default\\Logs\\VBox.log"),
                 "00:00:00.412345 VirtualBox VM 6.1.26 r145957 win.amd64 (Jul 29 2021 12:59:39) release log\r\n"
                 "00:00:00.651900 HM: HMR3Init: Attempting fall back to NEM: VT-x is not available\r\n"
                 "00:00:00.653537 NEM: WHvCapabilityCodeHypervisorPresent is TRUE, so this might work...\r\n");
     },
     VBox::kMsi, {}, Registered("poweroff"), Dm::kReal,
     {{"VirtualBox VM", "ok", "VirtualBox knows the machine \"default\" (poweroff)"}}, {},
     {"Enable Intel VT-x or AMD-V", "Windows Hypervisor Platform"}},
    {"VirtualBox 5.2 under Hyper-V's root",
     [](Root& r) {
       AddMachine(r);
       WriteFile(r.At(kMachine + "\\default\\Logs\\VBox.log"), doctor::testdata::vbox::kVboxLog52HypervRoot);
     },
     VBox::kMsi, {},
     [] {
       std::vector<Answer> a = Registered("aborted");
       a.push_back({"--version", "5.2.44r139111\r\n"});
       return a;
     }(),
     Dm::kReal,
     {{"VirtualBox VM", "FAIL", "(VBox.log: Power up failed (vrc=VERR_SUPDRV_NO_RAW_MODE_HYPER_V_ROOT"}},
     {"VirtualBox 5.2 cannot run beside Hyper-V: install VirtualBox 6.1"}, {"reinstall VirtualBox"}},
    {"the support driver stopped",
     [](Root& r) {
       AddMachine(r);
       WriteFile(r.At(kMachine + "\\default\\Logs\\VBoxHardening.log"),
                 doctor::testdata::vbox::kVboxhardening61DriverNotLoaded);
     },
     VBox::kMsi, {}, Registered("poweroff"), Dm::kReal,
     {{"VirtualBox VM", "FAIL", "(VBoxHardening.log: Error -101 in supR3HardenedWinReSpawn! (enmWhat=3))"}},
     {"sc.exe start VBoxDrv"}, {"antivirus"}},
    {"a powered-off machine after a good start",
     [](Root& r) {
       AddMachine(r);
       WriteFile(r.At(kMachine + "\\default\\Logs\\VBoxHardening.log"),
                 doctor::testdata::vbox::kVboxhardening61NonfatalLinesOfAGoodStart);
       WriteFile(r.At(kMachine + "\\default\\Logs\\VBox.log"),
                 "00:00:00.412345 VirtualBox VM 6.1.26 r145957 win.amd64 (Jul 29 2021 12:59:39) release log\r\n");
     },
     VBox::kMsi, {}, Registered("poweroff"), Dm::kReal,
     {{"VirtualBox VM", "ok", "VirtualBox knows the machine \"default\" (poweroff)"}}, {}, {"antivirus"}},
    {"no network filter on the host-only adapter",
     [](Root& r) {
       AddMachine(r);
       WriteFile(r.At(kMachine + "\\default\\Logs\\VBox.log"), doctor::testdata::vbox::kVboxLog61IntnetFltNotFound);
     },
     VBox::kMsi, {}, Registered("poweroff"), Dm::kReal,
     {{"VirtualBox VM", "FAIL", "VERR_INTNET_FLT_IF_NOT_FOUND"}},
     {"tick \"VirtualBox NDIS6 Bridged Networking Driver\""}},
    {"two adapters Windows no longer lists",
     nullptr, VBox::kMsi, {},
     {{"list hostonlyifs", std::string(doctor::testdata::vbox::kListHostonlyifs61AdapterAbsentFromGetadaptersaddresses) +
                               [] {
                                 std::string t = doctor::testdata::vbox::kListHostonlyifs61AdapterAbsentFromGetadaptersaddresses;
                                 t = t.substr(t.find("Name:            VirtualBox Host-Only Ethernet Adapter #3"));
                                 for (size_t at; (at = t.find("#3")) != std::string::npos;) t.replace(at, 2, "#4");
                                 return t;
                               }()}},
     Dm::kStandIn, {{"Host network", "FAIL", "have the same address 0.0.0.0: docker-machine refuses them"}},
     {"enable it in Network Connections (ncpa.cpl)"}, {"0.0.0.0/0"}},
    {"VirtualBox has a machine of the name, the root folder none",
     nullptr, VBox::kMsi, {},
     {{"list vms", kVmList},
      {"showvminfo default --machinereadable",
       ShowVmInfo("C:\\Users\\ann\\.docker\\machine\\machines\\default\\default\\default.vbox", "poweroff")}},
     Dm::kStandIn,
     {{"VirtualBox VM", "FAIL", "VirtualBox already has a machine named \"default\""}},
     {"app.machine.name in quayshell.yml"}},
    {"VirtualBox has a machine of a name beyond ASCII, answered in the ANSI code page, the root folder none",
     [](Root& r) { r.Config("app:\n  machine:\n    name: B\xC3\xBCro\n"); }, VBox::kMsi, {},
     {{"list vms", "\"B\xC3\xBCro\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\r\n"},
      // The stand-in's file name: each byte beyond ASCII as '_'.
      {"showvminfo B__ro --machinereadable", [] {
         std::string t = ShowVmInfo("C:\\Users\\ann\\VirtualBox VMs\\B\xC3\xBCro\\B\xC3\xBCro.vbox", "poweroff");
         t.replace(t.find("name=\"default\""), 14, "name=\"B\xC3\xBCro\"");
         return t;
       }()}},
     Dm::kStandIn,
     {{"VirtualBox VM", "FAIL", "VirtualBox already has a machine named \"B\xC3\xBCro\" (its settings are in "
                                "C:\\Users\\ann\\VirtualBox VMs\\B\xC3\xBCro\\B\xC3\xBCro.vbox)"},
      {"Docker machine", "FAIL", "Invalid hostname specified. Allowed hostname chars are: 0-9a-zA-Z . -"}},
     {"app.machine.name in quayshell.yml"}, {}, false, false, nullptr, true},
    {"a root folder beyond the ANSI code page", nullptr, VBox::kMsi, {}, {}, Dm::kStandIn,
     {{"Root folder", GetACP() == CP_UTF8 ? "warn" : "FAIL",
       GetACP() == CP_UTF8 ? "letters beyond ASCII" : "cannot write: docker-machine cannot read the machine's certificates"}},
     {}, {}, false, false, "\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F"},
    {"no docker.exe", [](Root& r) { std::filesystem::remove(FsPath(r.At("app\\docker.exe"))); }, VBox::kMsi, {}, {},
     Dm::kStandIn, {{"Layout", "warn", "docker.exe is missing"}}, {"Copy docker.exe from Docker Toolbox"}},
    {"moved machine",
     [](Root& r) { AddMachine(r, {Join(r.dir(), "old\\data\\storage")}); }, VBox::kMsi, {}, Registered(),
     Dm::kReal,
     {{"Docker machine", "FAIL", "old\\data\\storage): the root folder has moved"}},
     {"Give the drive its old letter again (Disk Management), or move the root folder back to "},
     {"docker-machine rm"}},
    {"machine running", [](Root& r) { AddMachine(r); }, VBox::kMsi, {}, Registered(), Dm::kReal,
     {{"Docker machine", "ok", "machine \"default\": Running"},
      {"VirtualBox VM", "ok", "VirtualBox knows the machine \"default\" (running)"},
      {"Certificates", "ok", "valid until 2029-11-30"},
      {"Host network", "ok", "is ready for it"}}},
    {"VirtualBox no longer knows the machine", [](Root& r) { AddMachine(r); }, VBox::kMsi, {},
     {{"list vms", ""}}, Dm::kReal,
     {{"VirtualBox VM", "FAIL", "VirtualBox no longer knows the machine \"default\""}},
     {"Register it again: \""}, {"docker-machine rm"}},
    {"another VM holds the machine's name", [](Root& r) { AddMachine(r); }, VBox::kMsi, {},
     {{"list vms", kVmList},
      {"showvminfo default --machinereadable",
       ShowVmInfo("C:\\users\\ann\\VirtualBox VMs\\default\\default.vbox", "poweroff")}},
     Dm::kReal,
     {{"VirtualBox VM", "FAIL", "another VirtualBox machine holds the name \"default\""},
      {"Docker machine", "ok", "machine \"default\": Stopped"}},
     {"modifyvm 5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11 --name default-other"}},
    {"the VM starts and dies",
     [](Root& r) {
       AddMachine(r);
       WriteFile(r.At(kMachine + "\\default\\Logs\\VBox.log"),
                 "00:00:00.412345 VirtualBox VM 6.1.26 r145957 win.amd64 (Jul 29 2021 12:59:39) release log\r\n"
                 "00:00:00.652000 VMSetError: VT-x is disabled in the BIOS for all CPU modes "
                 "(VERR_VMX_MSR_ALL_VMX_DISABLED).\r\n"
                 "00:00:00.660000 Power up failed (vrc=VERR_VMX_MSR_ALL_VMX_DISABLED, rc=E_FAIL (0X80004005))\r\n");
     },
     VBox::kMsi, {}, Registered("aborted"), Dm::kReal,
     {{"VirtualBox VM", "FAIL", "died while it started (VBox.log: Power up failed (vrc=VERR_VMX_MSR_ALL_VMX_DISABLED"}},
     {GuestHere() ? "turn on nested virtualization" : "Enable Intel VT-x or AMD-V"}},
    {"the machine's host-only adapter gone", [](Root& r) { AddMachine(r); }, VBox::kMsi, {},
     Registered("poweroff", "VirtualBox Host-Only Ethernet Adapter #4"), Dm::kReal,
     {{"Host network", "warn", "the machine's host-only adapter \"VirtualBox Host-Only Ethernet Adapter #4\" no longer exists"}},
     {"docker-machine gives the machine a new adapter"}},
    {"certificates expired",
     [](Root& r) {
       AddMachine(r);
       // As an old CA leaves it: docker-machine's expire after three years.
       WriteFile(r.At(kStore + "\\certs\\ca.pem"), kExpiredPem);
     },
     VBox::kMsi, {}, Registered(), Dm::kReal,
     {{"Certificates", "FAIL", "ca.pem expired on 2022-08-16"}},
     {"docker-machine regenerate-certs --client-certs -f default"}},
    {"the server certificate signed by another CA",
     [](Root& r) {
       AddMachine(r);
       // As a second creation of the certificates leaves it: a CA of the same name.
       WriteFile(r.At(kStore + "\\certs\\ca.pem"), doctor::testdata::kOtherCaPem);
     },
     VBox::kMsi, {}, Registered(), Dm::kReal,
     {{"Certificates", "FAIL", "server.pem is not signed by"}, {"Certificates", "FAIL", "signed by unknown authority"}},
     {"docker-machine regenerate-certs -f default"}},
    {"a Boot2Docker 19.03 machine under VirtualBox 5.2",
     [](Root& r) { AddMachine(r); }, VBox::kMsi, {},
     [] {
       std::vector<Answer> a = Registered("poweroff");
       a.push_back({"--version", "5.2.44r139111\r\n"});
       return a;
     }(),
     Dm::kReal,
     {{"Boot2Docker image", "warn", "is Boot2Docker-v19.03.1, which mounts none of the machine's shared folders under VirtualBox 5.2.44r139111"}},
     {"Install VirtualBox 6.0.10 or later"}},
    {"a certificate for another address",
     [](Root& r) {
       AddMachine(r);
       std::string config = ReadFile(r.At(kMachine + "\\config.json"));
       config.replace(config.find("192.168.99.100"), 14, "192.168.99.101");
       WriteFile(r.At(kMachine + "\\config.json"), config);
     },
     VBox::kMsi, {}, Registered(), Dm::kReal,
     {{"Certificates", "FAIL", "was made for 192.168.99.100, but the machine's address is now 192.168.99.101"}},
     {"docker-machine regenerate-certs -f default"}},
    {"the machine made without the proxy",
     [](Root& r) { AddMachine(r, {"", "192.168.99.1/24", false}); }, VBox::kMsi, {},
     Registered(), Dm::kReal,
     {{"Proxy", "warn", "HTTP_PROXY is set (environment), but the machine \"default\" was made without it"}},
     {"then run docker-machine provision default."}},
    {"the machine's network collides with a host network",
     [](Root& r) { AddMachine(r, {"", HostNetworkHere()}); }, VBox::kMsi, {}, Registered(),
     Dm::kReal, {{"Host network", "FAIL", "was created with the host-only network"}}, {"Driver.HostOnlyCIDR"}, {},
     false, true},
  };
}

// Every file of the folder, or "<none>".
std::map<std::string, std::string> SnapshotIfAny(const std::string& path) {
  if (!std::filesystem::exists(FsPath(path))) return {{"", "<none>"}};
  return Snapshot(path);
}

std::string Slug(const std::string& name) {
  std::string out;
  for (char ch : name) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return out;
}

// One table, run in order: some rows set machine-wide registry values of the
// prefix, which every doctor running beside them would read.
TEST(DoctorE2e, EachCauseNamedWithItsFixAndNothingChanged) {
  const std::string real = RealDockerMachine();
  const std::string host_network = HostNetworkHere();
  const std::string profile = std::getenv("USERPROFILE") ? std::getenv("USERPROFILE") : "";
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    if (c.dm == Dm::kReal && real.empty()) {
      std::printf("skipped \"%s\": no docker-machine.exe in /work/shared/tools/docker-machine\n", c.name);
      continue;
    }
    Root root(c.root_name != nullptr ? std::string(c.root_name) : Slug(c.name));
    root.AddApp();
    // start.sh's docker command runs it; the doctor only looks for it.
    WriteFile(root.At("app\\docker.exe"), "MZ");
    std::filesystem::copy_file(FsPath(Program(E2E_QUAYSHELL_DOCTOR)), FsPath(root.At("quayshell-doctor.exe")));
    if (c.dm == Dm::kReal) {
      std::filesystem::copy_file(FsPath(real), FsPath(root.At("app\\docker-machine.exe")),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    if (c.needs_host_network && host_network.empty()) {
      std::printf("skipped \"%s\": no network adapter here\n", c.name);
      continue;
    }
    const bool writes_vbox_key = c.vbox == VBox::kRegistry || c.vbox == VBox::kStaleMsi;
    if ((writes_vbox_key || c.vbox == VBox::kNone) && MachineKeyExists(kVirtualBoxKey)) {
      std::printf("skipped \"%s\": this machine's own VirtualBox is in the registry\n", c.name);
      continue;
    }
    if (c.memory_integrity && MachineKeyExists(kIntegrityKey)) {
      std::printf("skipped \"%s\": this machine has memory integrity settings of its own\n", c.name);
      continue;
    }
    if (c.setup) c.setup(root);
    if (::testing::Test::HasFatalFailure()) return;

    Env env = c.env;
    auto set = [&](const std::string& name, const std::string& value) {
      if (std::none_of(env.begin(), env.end(), [&](const auto& v) { return v.first == name; })) {
        env.emplace_back(name, value);
      }
    };
    set("DM_STANDIN_STDOUT", "docker-machine version 0.16.1, build cce350d7");
    set("HTTP_PROXY", kClosedProxy);
    set("HTTPS_PROXY", kClosedProxy);
    set("MACHINE_BUGSNAG_API_TOKEN", "no-report");
    set("VIRTUALBOX_NO_VTX_CHECK", "1");
    // The canned answers of VBoxManage.
    const std::string answers = Join(root.dir(), "vboxmanage-answers");
    std::vector<Answer> all = {{"--version", "6.1.26r145957\r\n"}, {"list hostonlyifs", kHostOnlyIf},
                               {"list vms", ""}};
    for (const Answer& a : c.answers) {
      std::erase_if(all, [&](const Answer& b) { return b.args == a.args; });
      all.push_back(a);
    }
    for (Answer a : all) {
      if (a.out == "@INACCESSIBLE@") {  // the record of this root's machine on another drive letter
        a.out = "Name:            <inaccessible!>\r\nUUID:            5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11\r\n"
                "Config file:     Q" + root.At(kVboxFile).substr(1) + "\r\nAccess error details:\r\n";
      }
      if (a.out.starts_with("@CFG@")) {  // Registered(): the settings file of this root
        const std::string rest = a.out.substr(5);
        const size_t at = rest.find('@');
        a.out = ShowVmInfo(root.At(kVboxFile), rest.substr(0, at), rest.substr(at + 1));
      }
      if (c.ansi) a.out = Ansi(a.out);
      WriteFile(Join(answers, a.args + ".out"), a.out);
      if (a.exit != 0) WriteFile(Join(answers, a.args + ".exit"), std::to_string(a.exit));
      if (!a.err.empty()) WriteFile(Join(answers, a.args + ".err"), a.err);
    }
    env.emplace_back("VBOXMANAGE_STANDIN_ANSWERS", answers);

    std::optional<ScopedInstallDir> registry;
    std::optional<ScopedMachineValue> integrity;
    if (c.vbox != VBox::kNone) {
      const std::string dir = AddVirtualBox(root);
      if (c.vbox == VBox::kMsi) env.emplace_back("VBOX_MSI_INSTALL_PATH", dir);
      if (c.vbox == VBox::kInstall) env.emplace_back("VBOX_INSTALL_PATH", dir);
      if (c.vbox == VBox::kStaleMsi) env.emplace_back("VBOX_MSI_INSTALL_PATH", Join(root.dir(), "Old VirtualBox\\"));
      if (writes_vbox_key) registry.emplace(dir);
    }
    if (c.memory_integrity) integrity.emplace(kIntegrityKey, L"Enabled", 1);
    if ((registry && !registry->ok()) || (integrity && !integrity->ok())) {
      std::printf("skipped \"%s\": writing below HKEY_LOCAL_MACHINE takes an administrator\n", c.name);
      continue;
    }

    const auto before = Snapshot(root.path());
    const auto docker_before = SnapshotIfAny(Join(profile, ".docker"));
    const auto vbox_before = SnapshotIfAny(Join(profile, ".VirtualBox"));
    std::filesystem::remove(FsPath(root.Report()));
    DoctorRun run = RunDoctor(root, env);
    registry.reset();
    integrity.reset();
    EXPECT_EQ(Snapshot(root.path()), before) << "the root folder changed";
    EXPECT_EQ(SnapshotIfAny(Join(profile, ".docker")), docker_before) << "the user's .docker folder changed";
    EXPECT_EQ(SnapshotIfAny(Join(profile, ".VirtualBox")), vbox_before) << "the user's .VirtualBox folder changed";
    // VBoxManage was only asked.
    for (const Block& b : ParseReport(ReadFile(root.Report()))) {
      if (b.program != "vboxmanage") continue;
      const std::vector<std::string> args = b.All("arg");
      const std::string first = args.empty() ? "" : args.front();
      EXPECT_TRUE(first == "--version" || first == "list" || first == "showvminfo") << "VBoxManage " << first;
    }

    bool fails = VirtualizationFailsHere();
    for (const auto& [check, verdict, text] : c.want) {
      const std::string line = VerdictLine(run.out, check);
      EXPECT_EQ(Verdict(line), verdict) << line << "\n" << run.out;
      EXPECT_NE(line.find(text), std::string::npos) << text << "\n" << run.out;
    }
    for (const std::string& fix : c.fixes) {
      bool found = false;
      for (size_t at = run.out.find("        fix: "); at != std::string::npos;
           at = run.out.find("        fix: ", at + 1)) {
        found = found || run.out.substr(at, run.out.find('\n', at) - at).find(fix) != std::string::npos;
      }
      EXPECT_TRUE(found) << "no fix with " << fix << "\n" << run.out;
    }
    for (const char* check : {"Layout", "Configuration", "Root folder", "VirtualBox", "Host network", "Proxy",
                              "Virtualization", "Docker machine", "VirtualBox VM", "Certificates"}) {
      fails = fails || Verdict(VerdictLine(run.out, check)) == "FAIL";
    }
    for (const std::string& text : c.absent) EXPECT_EQ(run.out.find(text), std::string::npos) << text;
    EXPECT_EQ(run.out.find("docker-machine rm"), std::string::npos) << run.out;
    EXPECT_EQ(run.status, fails ? 1u : 0u) << run.out;
    // The summary comes last, after every check's line.
    EXPECT_LT(run.out.find("  Certificates  "), run.out.rfind("\n\n")) << run.out;
  }
}

// The doctor's verdict on host-only adapters Windows no longer lists is the
// real docker-machine's: two of them (both 0.0.0.0) stop its create before
// anything is made, one alone lets it pass.
TEST(DoctorE2e, AdaptersWindowsNoLongerListsAsTheRealDockerMachineJudgesThem) {
  const std::string real = RealDockerMachine();
  if (real.empty()) GTEST_SKIP() << "no docker-machine.exe in /work/shared/tools/docker-machine";
  const std::string absent = doctor::testdata::vbox::kListHostonlyifs61AdapterAbsentFromGetadaptersaddresses;
  std::string second = absent.substr(absent.find("Name:            VirtualBox Host-Only Ethernet Adapter #3"));
  for (size_t at; (at = second.find("#3")) != std::string::npos;) second.replace(at, 2, "#4");
  const struct {
    const char* name;
    std::string hostonlyifs;
    bool refused;
  } cases[] = {{"two absent", absent + second, true}, {"one absent", absent, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Root root(Slug(c.name));
    root.AddApp();
    WriteFile(root.At("app\\docker.exe"), "MZ");
    std::filesystem::copy_file(FsPath(Program(E2E_QUAYSHELL_DOCTOR)), FsPath(root.At("quayshell-doctor.exe")));
    const std::string answers = Join(root.dir(), "answers");
    WriteFile(Join(answers, "--version.out"), "6.1.26r145957\r\n");
    WriteFile(Join(answers, "list hostonlyifs.out"), c.hostonlyifs);
    WriteFile(Join(answers, "list vms.out"), "");
    const std::string dir = AddVirtualBox(root);
    const Env env = {{"VBOX_MSI_INSTALL_PATH", dir}, {"VBOXMANAGE_STANDIN_ANSWERS", answers}};
    const std::string line = VerdictLine(RunDoctor(root, env).out, "Host network");
    EXPECT_EQ(Verdict(line), c.refused ? "FAIL" : "ok") << line;
    // An image in the cache, so that the create asks nobody online.
    std::string iso(0x8800, '\0');
    const std::string label = "Boot2Docker-v19.03.1";
    iso.replace(0x8028, 32, label + std::string(32 - label.size(), ' '));
    WriteFile(root.At(kStore + "\\cache\\boot2docker.iso"), iso);
    Env create = env;
    create.insert(create.end(), {{"MACHINE_STORAGE_PATH", root.At(kStore)},
                                 {"VIRTUALBOX_NO_VTX_CHECK", "1"},
                                 {"MACHINE_BUGSNAG_API_TOKEN", "no-report"},
                                 {"HTTP_PROXY", kClosedProxy},
                                 {"HTTPS_PROXY", kClosedProxy}});
    const DoctorRun created = RunProgram(root, real, create, "create -d virtualbox default");
    EXPECT_EQ(created.out.find("host-only adapters with the same IP") != std::string::npos, c.refused) << created.out;
    EXPECT_EQ(created.out.find("Error with pre-create check") != std::string::npos, c.refused) << created.out;
  }
}

TEST(DoctorVerboseE2e, CommandsAndTheirAnswersMasked) {
  Root root;
  root.AddApp();
  std::filesystem::copy_file(FsPath(Program(E2E_QUAYSHELL_DOCTOR)), FsPath(root.At("quayshell-doctor.exe")));
  const std::string dir = AddVirtualBox(root);
  DoctorRun run = RunDoctor(root,
                            {{"VBOX_MSI_INSTALL_PATH", dir},
                             {"DM_STANDIN_STDOUT", "docker-machine version 0.16.1, proxy http://ann:Zq4ssWord@p:3128"}},
                            "--verbose");
  // Shown as it was run: VirtualBox's folder holds a blank, so its path is quoted.
  EXPECT_NE(run.out.find("> \"" + dir + "VBoxManage.exe\" --version\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("exit status 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("docker-machine.exe version\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Zq4ssWord"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("http://ann:xxxxx@p:3128"), std::string::npos) << run.out;
}

TEST(DoctorJsonE2e, OneDocumentWithEveryCheck) {
  Root root;
  root.AddApp();
  std::filesystem::copy_file(FsPath(Program(E2E_QUAYSHELL_DOCTOR)), FsPath(root.At("quayshell-doctor.exe")));
  DoctorRun run = RunDoctor(root, {}, "--json");
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.front(), '{') << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "}\n") << run.out;
  EXPECT_NE(run.out.find("\"program\": \"quayshell-doctor\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"name\": \"VirtualBox\",\n      \"verdict\": \"FAIL\""), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 1u);
  EXPECT_EQ(RunDoctor(root, {}, "--bogus").status, 1u);
}

}  // namespace
}  // namespace e2e
