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
  std::string Status;  // "Up", "Down"; empty when not given
};

// Blocks without a Name are skipped; other keys are ignored. Line ends may
// be CR LF; the last block needs no empty line after it. Adapters that share
// a name are each kept.
std::vector<HostOnlyIf> ParseHostOnlyIfs(std::string_view text);

}  // namespace doctor
