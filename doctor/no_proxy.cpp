#include "doctor/no_proxy.h"

namespace doctor {

bool NoProxyCovers(std::string_view no_proxy, const Ipv4Net& net) {
  while (true) {
    std::size_t comma = no_proxy.find(',');
    std::string_view entry = no_proxy.substr(0, comma);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (entry == "*") return true;
    if (auto range = ParseCidr(entry); range && Overlap(*range, net)) return true;
    if (auto addr = ParseIpv4(entry); addr && net.Contains(*addr)) return true;
    if (comma == std::string_view::npos) return false;
    no_proxy.remove_prefix(comma + 1);
  }
}

}  // namespace doctor
