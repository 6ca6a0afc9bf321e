// Stands in for VirtualBox's VBoxManage.exe: reports its arguments one per
// arg= line, then answers as VirtualBox 6.1 does:
//   --version          6.1.26r145957
//   list hostonlyifs   two host-only adapters, 192.168.99.1/24 and 192.168.56.1/24
// and anything else with exit code 1.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/standins/report.h"

int main() {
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
