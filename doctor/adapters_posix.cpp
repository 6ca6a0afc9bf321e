#include "doctor/adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <map>

namespace doctor {

std::vector<Adapter> ListAdapters() {
  std::vector<Adapter> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  std::map<std::string, Adapter> by_name;
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK)) continue;
    Adapter& a = by_name[i->ifa_name];
    a.name = a.description = i->ifa_name;
    a.up = (i->ifa_flags & IFF_UP) != 0;
    const auto* addr = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    std::uint32_t mask = 0;
    if (i->ifa_netmask != nullptr) mask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
    a.networks.push_back({ntohl(addr->sin_addr.s_addr), PrefixOfMask(mask).value_or(32)});
  }
  freeifaddrs(list);
  for (auto& [name, a] : by_name) out.push_back(std::move(a));
  return out;
}

}  // namespace doctor
