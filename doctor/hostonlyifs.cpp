#include "doctor/hostonlyifs.h"

namespace doctor {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<HostOnlyIf> ParseHostOnlyIfs(std::string_view text) {
  std::vector<HostOnlyIf> out;
  HostOnlyIf cur;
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
      continue;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = Trim(line.substr(0, colon));
    std::string value(Trim(line.substr(colon + 1)));
    if (key == "Name") {
      flush();  // also where no empty line came between two blocks
      cur.Name = value;
    } else if (key == "IPAddress") {
      cur.IPAddress = value;
    } else if (key == "NetworkMask") {
      cur.NetworkMask = value;
    } else if (key == "Status") {
      cur.Status = value;
    }
  }
  flush();
  return out;
}

}  // namespace doctor
