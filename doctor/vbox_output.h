// What VBoxManage answers to the doctor's questions, read: its version,
// "list vms" and "showvminfo NAME --machinereadable".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace doctor {

struct VBoxVersion {
  int major = 0;
  int minor = 0;
  std::string text;  // "6.1.26r145957"
};

// The version line of "VBoxManage --version": the last line that begins
// with a digit (warnings may come before it), as MAJOR.MINOR...
std::optional<VBoxVersion> ParseVBoxVersion(std::string_view out);

// "list vms": one line per registered machine, "NAME" {UUID}.
struct RegisteredVm {
  std::string name;
  std::string uuid;
};
std::vector<RegisteredVm> ParseVmList(std::string_view out);

// "showvminfo NAME --machinereadable": key="value" lines (keys may be quoted
// too); a value's \\ and \" read as \ and ". Lines of another form are
// skipped.
std::map<std::string, std::string> ParseMachineReadable(std::string_view out);

// The lines of text, each without its CR; the last one need not end with a
// line feed.
std::vector<std::string_view> TextLines(std::string_view text);

}  // namespace doctor
