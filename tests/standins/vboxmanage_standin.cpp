// Stands in for VirtualBox's VBoxManage.exe: reports its arguments one per
// arg= line, then answers as VirtualBox 6.1 does:
//   --version          6.1.26r145957
//   list hostonlyifs   two host-only adapters, 192.168.99.1/24 and 192.168.56.1/24
// and anything else with exit code 1.
//
// With VBOXMANAGE_STANDIN_ANSWERS=<folder> it answers from canned files
// instead: for the arguments joined by blanks, every character other than a
// letter, digit, blank, '.', '-' or '_' written as '_', the file KEY.out is
// its standard output, KEY.err its standard error and KEY.exit its exit
// code (0 when missing; without KEY.out and KEY.exit, 1).
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/standins/report.h"

namespace {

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
  const int saved = _dup(_fileno(stdout));
  const int nul = _open("NUL", _O_WRONLY);
  if (saved >= 0 && nul >= 0) _dup2(nul, _fileno(stdout));
  report.Write();
  std::fflush(stdout);
  if (saved >= 0 && nul >= 0) _dup2(saved, _fileno(stdout));
  if (nul >= 0) _close(nul);
  if (saved >= 0) _close(saved);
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
  std::FILE* out = stdout;
  if (args == std::vector<std::string>{"--version"}) {
    std::fputs("6.1.26r145957\r\n", out);
  } else if (args == std::vector<std::string>{"list", "hostonlyifs"}) {
    std::fputs(
        "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
        "GUID:            786f6276-656e-4074-8000-0a0027000000\r\n"
        "DHCP:            Disabled\r\n"
        "IPAddress:       192.168.99.1\r\n"
        "NetworkMask:     255.255.255.0\r\n"
        "IPV6Address:     fe80::a00:27ff:fe00:0\r\n"
        "IPV6NetworkMaskPrefixLength: 64\r\n"
        "HardwareAddress: 0a:00:27:00:00:00\r\n"
        "MediumType:      Ethernet\r\n"
        "Wireless:        No\r\n"
        "Status:          Up\r\n"
        "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter\r\n"
        "\r\n"
        "Name:            VirtualBox Host-Only Ethernet Adapter #2\r\n"
        "IPAddress:       192.168.56.1\r\n"
        "NetworkMask:     255.255.255.0\r\n"
        "\r\n",
        out);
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
