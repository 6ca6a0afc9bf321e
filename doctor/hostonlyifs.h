// The output of "VBoxManage list hostonlyifs": blocks of "Key:   value"
// lines, one block per host-only adapter, separated by an empty line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace doctor {

struct HostOnlyIf {
  std::string Name;
  std::string IPAddress;
  std::string NetworkMask;
  std::string Status;  // "Up", "Down", "Unknown"; empty when not given
  std::string NetworkName;  // VBoxNetworkName: "HostInterfaceNetworking-" and the name
};

// Whether Windows lists the adapter: VirtualBox reads the addresses and the
// state from Windows' list of adapters, and writes 0.0.0.0 and "Unknown"
// for one missing from it (disabled, or its driver gone).
bool AbsentFromWindows(const HostOnlyIf& h);

// The adapter's network: its VBoxNetworkName, or for a block without that
// line the name VirtualBox gives a host-only adapter's network,
// "HostInterfaceNetworking-" and the adapter's name.
std::string NetworkNameOf(const HostOnlyIf& h);

// Blocks without a Name are skipped; other keys are ignored. A label the
// parser does not know is read by its place in the block, as VBoxManage
// writes a translated one (7.0 with a language installed). Line ends may
// be CR LF; the last block needs no empty line after it. Adapters that share
// a name are each kept.
std::vector<HostOnlyIf> ParseHostOnlyIfs(std::string_view text);

}  // namespace doctor
