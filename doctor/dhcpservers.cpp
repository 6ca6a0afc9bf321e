/*
 * Parses the list line by line: a NetworkName line appends a server, and the keys after it fill
 * the server appended last, in whatever order they come. Trim drops the blanks that align the
 * values.
 */
#include "doctor/dhcpservers.h"

#include "doctor/vbox_output.h"

namespace doctor {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<DhcpServer> ParseDhcpServers(std::string_view text) {
  std::vector<DhcpServer> out;
  for (std::string_view line : TextLines(text)) {
    // Indented option lines go before their keys are looked at, so an option cannot overwrite a
    // field of the server.
    if (line.empty() || line.front() == ' ' || line.front() == '\t') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, colon));
    const std::string value(Trim(line.substr(colon + 1)));
    if (key == "NetworkName") {
      out.push_back({});
      out.back().NetworkName = value;
      continue;
    }
    // Keys ahead of the first NetworkName have no server to go to.
    if (out.empty()) continue;
    DhcpServer& s = out.back();
    if (key == "IP" || key == "Dhcpd IP") {
      s.IP = value;
    } else if (key == "NetworkMask") {
      s.NetworkMask = value;
    } else if (key == "lowerIPAddress" || key == "LowerIPAddress") {
      s.LowerIP = value;
    } else if (key == "upperIPAddress" || key == "UpperIPAddress") {
      s.UpperIP = value;
    } else if (key == "Enabled") {
      s.Enabled = value == "Yes";
    }
  }
  return out;
}

}  // namespace doctor
