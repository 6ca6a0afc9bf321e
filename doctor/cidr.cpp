#include "doctor/cidr.h"

#include <algorithm>

namespace doctor {
namespace {

// A decimal number of one to three digits within max, and nothing else.
std::optional<unsigned> ParseSmall(std::string_view text, unsigned max) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  unsigned n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n > max) return std::nullopt;
  return n;
}

}  // namespace

std::optional<std::uint32_t> ParseIpv4(std::string_view text) {
  std::uint32_t addr = 0;
  for (int part = 0; part < 4; ++part) {
    std::size_t dot = text.find('.');
    if ((part < 3) != (dot != std::string_view::npos)) return std::nullopt;
    auto n = ParseSmall(text.substr(0, dot), 255);
    if (!n) return std::nullopt;
    addr = addr << 8 | *n;
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  }
  return addr;
}

std::string FormatIpv4(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." +
         std::to_string(a >> 8 & 255) + "." + std::to_string(a & 255);
}

std::optional<Ipv4Net> ParseCidr(std::string_view text) {
  std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  auto addr = ParseIpv4(text.substr(0, slash));
  auto prefix = ParseSmall(text.substr(slash + 1), 32);
  if (!addr || !prefix) return std::nullopt;
  return Ipv4Net{*addr, static_cast<int>(*prefix)};
}

std::string FormatNetwork(const Ipv4Net& net) {
  return FormatIpv4(net.Network()) + "/" + std::to_string(net.prefix);
}

std::optional<int> PrefixOfMask(std::uint32_t mask) {
  int prefix = 0;
  while (prefix < 32 && (mask & (0x80000000u >> prefix)) != 0) ++prefix;
  if (Ipv4Net{0, prefix}.Mask() != mask) return std::nullopt;
  return prefix;
}

bool Overlap(const Ipv4Net& a, const Ipv4Net& b) {
  // Two networks overlap exactly when the wider one holds the narrower.
  const Ipv4Net& wide = a.prefix <= b.prefix ? a : b;
  const Ipv4Net& narrow = a.prefix <= b.prefix ? b : a;
  return wide.Contains(narrow.Network());
}

}  // namespace doctor
