// The output of "VBoxManage list dhcpservers": one block per DHCP server of
// VirtualBox's internal networks. VirtualBox 6.0 and before write IP,
// lowerIPAddress and upperIPAddress; 6.1 writes "Dhcpd IP", LowerIPAddress
// and UpperIPAddress, followed by indented lines of its options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace doctor {

struct DhcpServer {
  std::string NetworkName;  // "HostInterfaceNetworking-<adapter>"
  std::string IP;           // the server's own address
  std::string NetworkMask;
  std::string LowerIP;
  std::string UpperIP;
  bool Enabled = false;
};

// A block begins at each NetworkName line; indented lines and keys of
// neither form are skipped.
std::vector<DhcpServer> ParseDhcpServers(std::string_view text);

}  // namespace doctor
