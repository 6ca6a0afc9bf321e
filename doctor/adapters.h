// The machine's network adapters and their IPv4 networks.
#pragma once

#include <string>
#include <vector>

#include "doctor/cidr.h"

namespace doctor {

struct Adapter {
  std::string name;         // the friendly name: "Ethernet", "VirtualBox Host-Only Network"
  std::string description;  // the driver's: "VirtualBox Host-Only Ethernet Adapter"
  bool up = false;
  std::vector<Ipv4Net> networks;
};

// Every adapter with at least one IPv4 address; loopback left out. Empty
// when the system cannot list them.
std::vector<Adapter> ListAdapters();

// Whether the adapter is one of VirtualBox's host-only adapters.
bool IsVirtualBoxHostOnly(const Adapter& a);

}  // namespace doctor
