// quayshell-doctor.exe run under Wine on a table of root folders: each
// check's verdict line, the exit status, and the root folder byte for byte
// as it was.
#include <windows.h>
#include <cpuid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/e2e/text.h"
#include "tests/standins/report.h"

namespace e2e {
namespace {

constexpr DWORD kDoctorTimeoutMs = 180000;

struct DoctorRun {
  unsigned long status = 0;
  std::string out;  // standard output and error, CR removed
};

using Env = EnvChanges;

// Runs the doctor of the root with standard input from NUL and its output
// into a file of the case folder.
DoctorRun RunDoctor(const Root& root, const Env& env, const std::string& args = "") {
  DoctorRun run;
  const std::string exe = root.At("quayshell-doctor.exe");
  const std::string out_path = Join(root.dir(), "doctor-out.txt");
  std::wstring cmdline = Wide("\"" + exe + "\"" + (args.empty() ? "" : " " + args));
  // Without the variables the doctor looks at.
  std::wstring block = EnvironmentBlock(root, env,
                                        {L"VBOX_", L"HTTP_PROXY", L"HTTPS_PROXY", L"NO_PROXY", L"MACHINE_",
                                         L"DOCKER_", L"DM_STANDIN_", L"STANDIN_"});
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);
  HANDLE output = CreateFileW(Wide(out_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = input;
  si.hStdOutput = output;
  si.hStdError = output;
  PROCESS_INFORMATION pi{};
  const std::wstring cwd = Wide(root.dir());
  BOOL ok = CreateProcessW(Wide(exe).c_str(), cmdline.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                           block.data(), cwd.c_str(), &si, &pi);
  CloseHandle(input);
  CloseHandle(output);
  if (!ok) {
    ADD_FAILURE() << "cannot start " << exe << ": error " << GetLastError();
    return run;
  }
  CloseHandle(pi.hThread);
  if (WaitForSingleObject(pi.hProcess, kDoctorTimeoutMs) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "quayshell-doctor.exe did not end; stopped it";
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, INFINITE);
  }
  DWORD status = 0;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  run.status = status;
  run.out = ReadFile(out_path);
  std::erase(run.out, '\r');
  return run;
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

// A folder outside the root with the VBoxManage stand-in; returned with the
// trailing backslash, as VirtualBox's installer sets the variables.
std::string AddVirtualBox(const Root& root) {
  std::string dir = Join(root.dir(), "Oracle VirtualBox");
  std::filesystem::create_directories(FsPath(dir));
  std::filesystem::copy_file(FsPath(Program(E2E_VBOXMANAGE_STANDIN)), FsPath(Join(dir, "VBoxManage.exe")),
                             std::filesystem::copy_options::overwrite_existing);
  return dir + "\\";
}

// The cases that depend on VirtualBox's registry key, which every program of
// the machine shares, one at a time across test programs running side by
// side: one sets the key while another needs it absent.
class RegistryTurn {
 public:
  RegistryTurn() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\quayshell-e2e-virtualbox-key")) {
    if (mutex_ != nullptr) WaitForSingleObject(mutex_, INFINITE);
  }
  ~RegistryTurn() {
    if (mutex_ == nullptr) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  RegistryTurn(const RegistryTurn&) = delete;
  RegistryTurn& operator=(const RegistryTurn&) = delete;

 private:
  HANDLE mutex_;
};

// Whether the machine has VirtualBox's key of its own (a real installation).
bool VirtualBoxKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Oracle\\VirtualBox", 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// A registry value of the test's prefix, removed again at the end. Writing
// below HKEY_LOCAL_MACHINE takes an administrator; for anyone else, ok() is
// false and nothing changes.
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

// A machine's config.json as docker-machine writes it, its paths under store.
std::string MachineConfig(const std::string& store) {
  std::string esc;
  for (char c : store) esc += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return "{\n  \"ConfigVersion\": 3,\n  \"Driver\": {\n    \"MachineName\": \"default\",\n    \"StorePath\": \"" + esc +
         "\"\n  },\n  \"DriverName\": \"virtualbox\",\n  \"HostOptions\": {\n    \"AuthOptions\": {\n"
         "      \"CertDir\": \"" + esc + "\\\\certs\",\n      \"CaCertPath\": \"" + esc +
         "\\\\certs\\\\ca.pem\",\n      \"StorePath\": \"" + esc + "\\\\machines\\\\default\"\n    }\n  },\n"
         "  \"Name\": \"default\"\n}\n";
}

enum class VBox { kMsi, kInstall, kRegistry, kNone };

struct Case {
  const char* name;
  std::function<void(Root&)> setup;  // after the good layout is in place
  VBox vbox = VBox::kMsi;
  Env env;
  // Check name -> verdict ("ok", "warn", "FAIL"), and a text its line holds.
  std::vector<std::tuple<std::string, std::string, std::string>> want;
  std::vector<std::string> absent;  // texts the output must not hold
};

const Case kCases[] = {
    {"good root", nullptr, VBox::kMsi, {},
     {{"Layout", "ok", "Docker Toolbox 19.03.1-2"},
      {"Configuration", "ok", "no quayshell.yml"},
      {"VirtualBox", "ok", "VirtualBox 6.1.26r145957 (found through VBOX_MSI_INSTALL_PATH)"},
      {"Host network", "ok", "192.168.99.0/24: the host-only adapter \"VirtualBox Host-Only Ethernet Adapter\" is ready"},
      {"Proxy", "ok", "no proxy set"},
      {"Docker machine", "ok", "docker-machine version 0.16.1, build cce350d7; no machine \"default\" yet"}}},
    {"no metadata", [](Root& r) { r.Info(std::nullopt); }, VBox::kMsi, {},
     {{"Layout", "FAIL", "nomadinfo.json cannot be read"}}},
    {"no application folder", [](Root& r) { std::filesystem::remove_all(FsPath(r.At("app"))); }, VBox::kMsi, {},
     {{"Layout", "FAIL", "the application folder"}, {"Docker machine", "ok", "not checked"}}},
    {"no Git Bash", [](Root& r) { std::filesystem::remove(FsPath(r.At("app\\git\\bin\\bash.exe"))); }, VBox::kMsi, {},
     {{"Layout", "FAIL", "Git Bash is missing"}}},
    {"no start.sh", [](Root& r) { std::filesystem::remove(FsPath(r.At("app\\start.sh"))); }, VBox::kMsi, {},
     {{"Layout", "FAIL", "Docker Toolbox's start.sh is missing"}}},
    {"no docker-machine.exe", [](Root& r) { std::filesystem::remove(FsPath(r.At("app\\docker-machine.exe"))); },
     VBox::kMsi, {}, {{"Layout", "FAIL", "docker-machine.exe is missing"}}},
    {"app_path to a missing folder", [](Root& r) { r.Config("common:\n  app_path: 'Q:\\nowhere'\n"); }, VBox::kMsi, {},
     {{"Layout", "FAIL", "Q:\\nowhere (app_path) does not exist"}}},
    {"unknown key", [](Root& r) { r.Config("app:\n  machine:\n    cpus: 4\n"); }, VBox::kMsi, {},
     {{"Configuration", "warn", "line 3: unknown key \"cpus\" in app.machine, which the launcher ignores"}}},
    {"a tab", [](Root& r) { r.Config("app:\n  machine:\n\tcpu: 2\n"); }, VBox::kMsi, {},
     {{"Configuration", "FAIL", "quayshell.yml: yaml: line 3: found character that cannot start any token"}}},
    {"a !-password", [](Root& r) { r.Config("common:\n  env:\n    DOCKER_PASSWORD: !s3cret\n"); }, VBox::kMsi, {},
     {{"Configuration", "warn", "line 3: the value of DOCKER_PASSWORD begins with !, which YAML reads as a tag"}},
     {"s3cret"}},
    {"a secret quoted by a read error",
     [](Root& r) { r.Config("common:\n  env:\n    DOCKER_PASSWORD: *Zq4ssWord\n"); }, VBox::kMsi, {},
     {{"Configuration", "FAIL", "quayshell.yml: yaml: unknown anchor 'xxxxx' referenced"}},
     {"Zq4ssWord"}},
    {"Common: in another case", [](Root& r) { r.Config("Common:\n  env:\n    A: b\n"); }, VBox::kMsi, {},
     {{"Configuration", "warn", "line 1: \"Common\" is not read"}}},
    {"VirtualBox through VBOX_INSTALL_PATH", nullptr, VBox::kInstall, {},
     {{"VirtualBox", "ok", "(found through VBOX_INSTALL_PATH)"}}},
    {"VirtualBox through the registry", nullptr, VBox::kRegistry, {},
     {{"VirtualBox", "warn", "but VBOX_MSI_INSTALL_PATH is not set"}}},
    {"VirtualBox not found", nullptr, VBox::kNone, {},
     {{"VirtualBox", "FAIL", "VirtualBox not found"}}},
    {"proxy without NO_PROXY", nullptr, VBox::kMsi, {{"HTTP_PROXY", "http://user:pa55word@proxy.example:3128"}},
     {{"Proxy", "FAIL", "HTTP_PROXY (environment) set, but NO_PROXY does not cover the machine's network 192.168.99.0/24"}},
     {"pa55word"}},
    {"proxy with NO_PROXY in the configuration",
     [](Root& r) { r.Config("common:\n  env:\n    NO_PROXY: localhost,192.168.99.100\n"); }, VBox::kMsi,
     {{"HTTPS_PROXY", "http://proxy.example:3128"}},
     {{"Proxy", "ok", "NO_PROXY covers the machine's network 192.168.99.0/24"}}},
    {"host_cidr not a network", [](Root& r) { r.Config("app:\n  machine:\n    host_cidr: 192.168.99/24\n"); },
     VBox::kMsi, {}, {{"Host network", "FAIL", "host_cidr \"192.168.99/24\" is not an IPv4 network"}}},
    {"moved machine",
     [](Root& r) {
       WriteFile(r.At("data\\storage\\machines\\default\\config.json"), MachineConfig("Q:\\old\\data\\storage"));
     },
     VBox::kMsi, {},
     {{"Docker machine", "FAIL", "the machine \"default\" was created in another place (Q:\\old\\data\\storage)"}}},
    {"machine in place",
     [](Root& r) {
       WriteFile(r.At("data\\storage\\machines\\default\\config.json"), MachineConfig(r.At("data\\storage")));
     },
     VBox::kMsi, {{"DM_STANDIN_STDOUT", "Running"}},
     {{"Docker machine", "ok", "machine \"default\": Running"}}},
};

class DoctorE2e : public ::testing::TestWithParam<Case> {};

TEST_P(DoctorE2e, VerdictsStatusAndAnUntouchedRoot) {
  const Case& c = GetParam();
  Root root;
  root.AddApp();
  std::filesystem::copy_file(FsPath(Program(E2E_QUAYSHELL_DOCTOR)), FsPath(root.At("quayshell-doctor.exe")));
  if (c.setup) c.setup(root);

  Env env = c.env;
  if (std::none_of(env.begin(), env.end(), [](const auto& v) { return v.first == "DM_STANDIN_STDOUT"; })) {
    env.emplace_back("DM_STANDIN_STDOUT", "docker-machine version 0.16.1, build cce350d7");
  }
  std::optional<RegistryTurn> turn;
  if (c.vbox == VBox::kRegistry || c.vbox == VBox::kNone) {
    turn.emplace();
    if (VirtualBoxKeyExists()) GTEST_SKIP() << "this machine's own VirtualBox is in the registry";
  }
  std::optional<ScopedInstallDir> registry;
  if (c.vbox != VBox::kNone) {
    const std::string dir = AddVirtualBox(root);
    if (c.vbox == VBox::kMsi) env.emplace_back("VBOX_MSI_INSTALL_PATH", dir);
    if (c.vbox == VBox::kInstall) env.emplace_back("VBOX_INSTALL_PATH", dir);
    if (c.vbox == VBox::kRegistry) {
      registry.emplace(dir);
      if (!registry->ok()) GTEST_SKIP() << "writing below HKEY_LOCAL_MACHINE takes an administrator";
    }
  }

  const auto before = Snapshot(root.path());
  DoctorRun run = RunDoctor(root, env);
  registry.reset();
  EXPECT_EQ(Snapshot(root.path()), before) << "the root folder changed";

  bool fails = VirtualizationFailsHere();
  for (const auto& [check, verdict, text] : c.want) {
    const std::string line = VerdictLine(run.out, check);
    EXPECT_EQ(Verdict(line), verdict) << line << "\n" << run.out;
    EXPECT_NE(line.find(text), std::string::npos) << text << "\n" << run.out;
  }
  for (const char* check : {"Layout", "Configuration", "Root folder", "VirtualBox", "Host network", "Proxy",
                            "Virtualization", "Docker machine"}) {
    fails = fails || Verdict(VerdictLine(run.out, check)) == "FAIL";
  }
  for (const std::string& text : c.absent) EXPECT_EQ(run.out.find(text), std::string::npos) << text;
  EXPECT_EQ(run.status, fails ? 1u : 0u) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Roots, DoctorE2e, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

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
