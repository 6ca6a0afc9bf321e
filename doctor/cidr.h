// IPv4 addresses and networks in CIDR form ("192.168.99.1/24").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace doctor {

// Four decimal parts of 0 to 255, nothing else.
std::optional<std::uint32_t> ParseIpv4(std::string_view text);
std::string FormatIpv4(std::uint32_t addr);

struct Ipv4Net {
  std::uint32_t addr = 0;  // as written: the host's own address, not only the network's
  int prefix = 0;          // 0 to 32

  std::uint32_t Mask() const { return prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix); }
  std::uint32_t Network() const { return addr & Mask(); }
  bool Contains(std::uint32_t a) const { return (a & Mask()) == Network(); }
};

// "a.b.c.d/n" with n from 0 to 32.
std::optional<Ipv4Net> ParseCidr(std::string_view text);
// The network in CIDR form: "192.168.99.0/24".
std::string FormatNetwork(const Ipv4Net& net);
// The prefix length of a netmask, or nullopt when its ones are not contiguous.
std::optional<int> PrefixOfMask(std::uint32_t mask);

// Whether the two networks share any address.
bool Overlap(const Ipv4Net& a, const Ipv4Net& b);

}  // namespace doctor
