// Stands in for VirtualBox's VBoxManage.exe: reports its arguments one per
// arg= line, then answers as VirtualBox 6.1 does.
//
// Without VBOXMANAGE_STANDIN_STATE, fixed answers:
//   --version          6.1.26r145957
//   list hostonlyifs   two host-only adapters, 192.168.99.1/24 and 192.168.56.1/24
// and anything else with exit code 1.
//
// With VBOXMANAGE_STANDIN_STATE=<folder>, a VirtualBox of its own whose
// host-only adapters, DHCP servers and virtual machines live in
// <folder>\state.txt, so that `docker-machine create -d virtualbox` runs
// against it: `hostonlyif create` and `ipconfig` show in `list hostonlyifs`,
// `dhcpserver add` in `list dhcpservers` (6.1's form), `createvm
// --register` in `list vms`, `showvminfo --machinereadable` and the
// machine's .vbox file, all with one UUID, and
// `convertfromraw stdin` reads the whole disk from standard input (the
// report's stdin_bytes=). Every other command of docker-machine succeeds
// silently, except `startvm`, which fails: no virtual machine runs here.
//
// With VBOXMANAGE_STANDIN_ANSWERS=<folder> it answers from canned files
// instead: for the arguments joined by blanks, every character other than a
// letter, digit, blank, '.', '-' or '_' written as '_', the file KEY.out is
// its standard output, KEY.err its standard error and KEY.exit its exit
// code (0 when missing; without KEY.out and KEY.exit, 1).
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/standins/report.h"
#include "tests/standins/virtualbox_answers.h"

namespace {

using Args = std::vector<std::string>;

// The stand-in VirtualBox's state, one record per line, fields split by '|':
//   hostonlyif|<name>|<ip>|<mask>
//   dhcp|<network name>|<ip>|<mask>|<lower>|<upper>
//   vm|<name>|<settings folder>
//   natpf|<vm>|<rule>
using Record = std::vector<std::string>;

struct State {
  std::wstring path;
  std::vector<Record> records;

  static State Load(const std::wstring& folder) {
    State s{folder + L"\\state.txt", {}};
    std::ifstream in(s.path.c_str(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      Record r;
      std::stringstream fields(line);
      std::string f;
      while (std::getline(fields, f, '|')) r.push_back(f);
      if (!r.empty()) s.records.push_back(r);
    }
    return s;
  }
  void Save() const {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    for (const Record& r : records) {
      for (size_t i = 0; i < r.size(); ++i) out << (i ? "|" : "") << r[i];
      out << "\n";
    }
  }
  std::vector<Record*> Of(const std::string& kind, const std::string& name = "") {
    std::vector<Record*> out;
    for (Record& r : records) {
      if (r[0] == kind && (name.empty() || (r.size() > 1 && r[1] == name))) out.push_back(&r);
    }
    return out;
  }
  void Erase(const std::string& kind, const std::string& name, const std::string& third = "") {
    std::erase_if(records, [&](const Record& r) {
      return r[0] == kind && r.size() > 1 && r[1] == name && (third.empty() || (r.size() > 2 && r[2] == third));
    });
  }
};

// The value after option in args ("" when absent).
std::string Option(const Args& args, const std::string& option) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == option) return args[i + 1];
  }
  return "";
}

std::wstring Wide(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// Lines end in CR LF as VirtualBox's own: written in binary mode.
void Out(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int Fail(const std::string& message) {
  std::fputs(("VBoxManage.exe: error: " + message + "\r\n").c_str(), stderr);
  return 1;
}

// Reads standard input to its end, as convertfromraw does; the byte count.
unsigned long long DrainInput() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::vector<char> buf(1 << 16);
  unsigned long long total = 0;
  DWORD got = 0;
  while (ReadFile(in, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) && got > 0) total += got;
  return total;
}

// Two hex digits of n.
std::string Hex2(size_t n) {
  const char* digits = "0123456789abcdef";
  return {digits[(n >> 4) & 15], digits[n & 15]};
}

void ListHostOnlyIfs(State& state) {
  size_t i = 0;
  for (Record* r : state.Of("hostonlyif")) {
    const std::string& name = (*r)[1];
    // Windows gives each adapter an instance GUID and a link-local IPv6
    // address of its own.
    ++i;
    Out("Name:            " + name + "\r\n"
        "GUID:            5d2c" + Hex2(i) + "e1-4a7b-4c3d-9e8f-1a2b3c4d5e" + Hex2(i) + "\r\n"
        "DHCP:            Disabled\r\n"
        "IPAddress:       " + (*r)[2] + "\r\n"
        "NetworkMask:     " + (*r)[3] + "\r\n"
        "IPV6Address:     fe80::5d2c:" + Hex2(i) + "e1:4a7b:4c3d\r\n"
        "IPV6NetworkMaskPrefixLength: 64\r\n"
        "HardwareAddress: 0a:00:27:00:00:" + Hex2(i) + "\r\n"
        "MediumType:      Ethernet\r\n"
        "Wireless:        No\r\n"
        "Status:          Up\r\n"
        "VBoxNetworkName: HostInterfaceNetworking-" + name + "\r\n\r\n");
  }
}

// In 6.1's form: "Dhcpd IP", the range in capitals, then the options.
void ListDhcpServers(State& state) {
  bool first = true;
  for (Record* r : state.Of("dhcp")) {
    Out(std::string(first ? "" : "\r\n") +
        "NetworkName:    " + (*r)[1] + "\r\n"
        "Dhcpd IP:       " + (*r)[2] + "\r\n"
        "LowerIPAddress: " + (*r)[4] + "\r\n"
        "UpperIPAddress: " + (*r)[5] + "\r\n"
        "NetworkMask:    " + (*r)[3] + "\r\n"
        "Enabled:        Yes\r\n"
        "Global Configuration:\r\n"
        "    minLeaseTime:     default\r\n"
        "    defaultLeaseTime: default\r\n"
        "    maxLeaseTime:     default\r\n"
        "    Forced options:   None\r\n"
        "    Suppressed opts.: None\r\n"
        "        1/legacy: " + (*r)[3] + "\r\n"
        "Groups:               None\r\n"
        "Individual Configs:   None\r\n");
    first = false;
  }
}

// A machine's UUID: the one createvm recorded, or one made from its name.
std::string UuidOf(const Record& vm) {
  if (vm.size() > 3 && !vm[3].empty()) return vm[3];
  unsigned h = 2166136261u;
  for (char c : vm[1]) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  std::string hex;
  for (int i = 0; i < 4; ++i) hex += Hex2((h >> (8 * i)) & 255);
  return hex + "-7d6f-4f57-9c1e-2f3a4b5c6d7e";
}

void ListVms(State& state) {
  for (Record* r : state.Of("vm")) Out("\"" + (*r)[1] + "\" {" + UuidOf(*r) + "}\r\n");
}

int ShowVmInfo(State& state, const std::string& name) {
  auto vms = state.Of("vm", name);
  if (vms.empty()) {
    std::string text = standin::kUnknownMachineError;
    text.replace(text.find("%s"), 2, name);
    std::fputs(text.c_str(), stderr);
    return 1;
  }
  // Paths as 6.1 writes them: backslashes and quotes escaped.
  auto escaped = [](const std::string& path) {
    std::string out;
    for (char c : path) out += c == '\\' || c == '"' ? std::string("\\") + c : std::string(1, c);
    return out;
  };
  const std::string& folder = (*vms[0])[2];
  Out("name=\"" + name + "\"\r\n"
      "groups=\"/\"\r\n"
      "ostype=\"Linux 2.6 / 3.x / 4.x (64-bit)\"\r\n"
      "UUID=\"" + UuidOf(*vms[0]) + "\"\r\n"
      "CfgFile=\"" + escaped(folder + "\\" + name + ".vbox") + "\"\r\n"
      "SnapFldr=\"" + escaped(folder + "\\Snapshots") + "\"\r\n"
      "LogFldr=\"" + escaped(folder + "\\Logs") + "\"\r\n"
      "VMState=\"poweroff\"\r\n"
      "VMStateChangeTime=\"2019-08-01T10:00:00.000000000\"\r\n"
      "nic1=\"nat\"\r\n");
  int i = 0;
  for (Record* r : state.Of("natpf", name)) Out("Forwarding(" + std::to_string(i++) + ")=\"" + (*r)[2] + "\"\r\n");
  return 0;
}

// modifyvm NAME ... --natpf1 RULE | --natpf1 delete RULENAME
void ModifyVm(State& state, const Args& args) {
  for (size_t i = 2; i + 1 < args.size(); ++i) {
    if (args[i] != "--natpf1") continue;
    if (args[i + 1] == "delete" && i + 2 < args.size()) {
      const std::string prefix = args[i + 2] + ",";
      std::erase_if(state.records, [&](const Record& r) {
        return r[0] == "natpf" && r[1] == args[1] && r[2].rfind(prefix, 0) == 0;
      });
    } else {
      state.records.push_back({"natpf", args[1], args[i + 1]});
    }
  }
}

int Stateful(const Args& args, const std::wstring& folder, standin::Report& report) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  State state = State::Load(folder);
  const std::string cmd = args.empty() ? "" : args[0];
  const std::string sub = args.size() > 1 ? args[1] : "";
  int status = 0;
  if (args == Args{"--version"}) {
    Out("6.1.26r145957\r\n");
  } else if (cmd == "list" && sub == "hostonlyifs") {
    ListHostOnlyIfs(state);
  } else if (cmd == "list" && sub == "dhcpservers") {
    ListDhcpServers(state);
  } else if (args == Args{"list", "vms"}) {
    ListVms(state);
  } else if (cmd == "list") {
    // runningvms, bridgedifs, ...: none here.
  } else if (cmd == "hostonlyif" && sub == "create") {
    const size_t n = state.Of("hostonlyif").size();
    const std::string name =
        "VirtualBox Host-Only Ethernet Adapter" + (n == 0 ? std::string() : " #" + std::to_string(n + 1));
    state.records.push_back({"hostonlyif", name, "0.0.0.0", "0.0.0.0"});
    std::fputs("0%...10%...20%...30%...40%...50%...60%...70%...80%...90%...100%\r\n", stderr);
    Out("Interface '" + name + "' was successfully created\r\n");
  } else if (cmd == "hostonlyif" && sub == "ipconfig" && args.size() > 2) {
    auto ifs = state.Of("hostonlyif", args[2]);
    if (ifs.empty()) return Fail("The host network interface named '" + args[2] + "' could not be found");
    (*ifs[0])[2] = Option(args, "--ip");
    (*ifs[0])[3] = Option(args, "--netmask");
  } else if (cmd == "dhcpserver" && (sub == "add" || sub == "modify")) {
    const std::string net = Option(args, "--netname");
    state.Erase("dhcp", net);
    state.records.push_back({"dhcp", net, Option(args, "--ip"), Option(args, "--netmask"),
                             Option(args, "--lowerip"), Option(args, "--upperip")});
  } else if (cmd == "dhcpserver" && sub == "remove") {
    state.Erase("dhcp", Option(args, "--netname"));
  } else if (cmd == "convertfromraw" && sub == "stdin" && args.size() > 3) {
    report.Add("stdin_bytes", std::to_string(DrainInput()));
    std::ofstream(Wide(args[2]).c_str(), std::ios::binary) << "# Disk DescriptorFile\n";
    Out("Converting from raw image file=\"stdin\" to file=\"" + args[2] + "\"...\r\nCreating dynamic image with size " +
        args[3] + " bytes (" + std::to_string(std::stoull(args[3]) >> 20) + "MB)...\r\n");
  } else if (cmd == "createvm") {
    const std::string name = Option(args, "--name");
    const std::string folder_of_vm = Option(args, "--basefolder") + "\\" + name;
    CreateDirectoryW(Wide(folder_of_vm).c_str(), nullptr);
    state.Erase("vm", name);
    state.records.push_back({"vm", name, folder_of_vm});
    const std::string uuid = UuidOf(state.records.back());
    // The settings file names the machine by the same UUID as the lists.
    std::ofstream(Wide(folder_of_vm + "\\" + name + ".vbox").c_str(), std::ios::binary)
        << "<?xml version=\"1.0\"?>\r\n<VirtualBox xmlns=\"http://www.virtualbox.org/\" version=\"1.16-windows\">\r\n"
           "  <Machine uuid=\"{" << uuid << "}\" name=\"" << name << "\" OSType=\"Linux26_64\">\r\n"
           "  </Machine>\r\n</VirtualBox>\r\n";
    Out("Virtual machine '" + name + "' is created and registered.\r\nUUID: " + uuid + "\r\n"
        "Settings file: '" + folder_of_vm + "\\" + name + ".vbox'\r\n");
  } else if (cmd == "showvminfo" && args.size() > 1) {
    status = ShowVmInfo(state, sub);
  } else if (cmd == "modifyvm" && args.size() > 1) {
    if (state.Of("vm", sub).empty()) return Fail("Could not find a registered machine named '" + sub + "'");
    ModifyVm(state, args);
  } else if (cmd == "startvm") {
    status = Fail("The virtual machine '" + sub +
                  "' has terminated unexpectedly during startup (the stand-in runs no virtual machine)");
  } else if (cmd == "unregistervm") {
    state.Erase("vm", sub);
  }
  // storagectl, storageattach, guestproperty, sharedfolder, setextradata,
  // controlvm, ...: done, silently.
  state.Save();
  return status;
}

// The canned answer of the folder named by VBOXMANAGE_STANDIN_ANSWERS, the
// arguments reported as always; -1 when the variable is unset.
int AnswerFromFolder() {
  const std::wstring folder = standin::Env(L"VBOXMANAGE_STANDIN_ANSWERS");
  if (folder.empty()) return -1;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::string key;
  standin::Report report("vboxmanage");
  for (int i = 1; argv != nullptr && i < argc; ++i) {
    const std::string arg = standin::Utf8(argv[i]);
    report.Add("arg", arg);
    if (!key.empty()) key += ' ';
    for (char c : arg) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                         c == '.' || c == '-' || c == '_';
      key += plain ? c : '_';
    }
  }
  LocalFree(argv);
  report.AddProcessFacts();
  const std::string base = standin::Utf8(folder) + "\\" + key;
  auto read = [](const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  };
  std::string out, err, exit_text;
  const bool has_out = read(base + ".out", &out);
  const bool has_exit = read(base + ".exit", &exit_text);
  read(base + ".err", &err);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  std::fflush(stderr);
  // The report goes to its file only: standard output is the answer, read
  // by programs that parse it.
  report.Write(false);
  if (!has_out && !has_exit) return 1;
  return has_exit ? std::atoi(exit_text.c_str()) : 0;
}

}  // namespace

int main() {
  if (const int code = AnswerFromFolder(); code >= 0) return code;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv != nullptr && i < argc; ++i) args.push_back(standin::Utf8(argv[i]));
  LocalFree(argv);

  // The report goes to its file only: standard output is the answer.
  standin::Report report("vboxmanage");
  for (const std::string& a : args) report.Add("arg", a);
  report.AddProcessFacts();
  if (const std::wstring state = standin::Env(L"VBOXMANAGE_STANDIN_STATE"); !state.empty()) {
    const int status = Stateful(args, state, report);
    std::fflush(stdout);
    report.Write(false);
    return status;
  }
  std::FILE* out = stdout;
  if (args == std::vector<std::string>{"--version"}) {
    std::fputs("6.1.26r145957\r\n", out);
  } else if (args == std::vector<std::string>{"list", "hostonlyifs"}) {
    std::fputs(standin::kHostOnlyAdapter, out);
    std::fputs(standin::kSecondHostOnlyAdapter, out);
  } else {
    std::fputs("VBoxManage stand-in: unknown command\r\n", stderr);
    std::fflush(out);
    report.Write();
    return 1;
  }
  std::fflush(out);
  report.Write();
  return 0;
}
