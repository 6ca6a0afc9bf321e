#include "doctor/hostonlyifs.h"

#include <iterator>

namespace doctor {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The labels of a block, in the order VBoxManage writes them.
constexpr std::string_view kLabels[] = {"Name",       "GUID",      "DHCP",  "IPAddress",
                                        "NetworkMask", "IPV6Address", "IPV6NetworkMaskPrefixLength",
                                        "HardwareAddress", "MediumType", "Wireless", "Status", "VBoxNetworkName"};

bool IsLabel(std::string_view key) {
  for (std::string_view label : kLabels) {
    if (key == label) return true;
  }
  return false;
}

}  // namespace

bool AbsentFromWindows(const HostOnlyIf& h) { return h.Status == "Unknown" && h.IPAddress == "0.0.0.0"; }

std::string NetworkNameOf(const HostOnlyIf& h) {
  return h.NetworkName.empty() ? "HostInterfaceNetworking-" + h.Name : h.NetworkName;
}

std::vector<HostOnlyIf> ParseHostOnlyIfs(std::string_view text) {
  std::vector<HostOnlyIf> out;
  HostOnlyIf cur;
  std::size_t position = 0;  // of the line in its block
  auto flush = [&] {
    if (!cur.Name.empty()) out.push_back(cur);
    cur = HostOnlyIf();
  };
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = Trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty()) {
      flush();
      position = 0;
      continue;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = Trim(line.substr(0, colon));
    // A VirtualBox with its messages translated writes other labels, each
    // block's lines still in the same order.
    ++position;
    if (!IsLabel(key) && position <= std::size(kLabels)) key = kLabels[position - 1];
    std::string value(Trim(line.substr(colon + 1)));
    if (key == "Name") {
      position = 1;
      flush();  // also where no empty line came between two blocks
      cur.Name = value;
    } else if (key == "IPAddress") {
      cur.IPAddress = value;
    } else if (key == "NetworkMask") {
      cur.NetworkMask = value;
    } else if (key == "Status") {
      cur.Status = value;
    } else if (key == "VBoxNetworkName") {
      cur.NetworkName = value;
    }
  }
  flush();
  return out;
}

}  // namespace doctor
