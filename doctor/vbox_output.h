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
  int patch = 0;
  std::string text;  // "6.1.26r145957", "6.1.26_OSEr145957", "7.0.0_BETA1r153351"

  // Whether it is MAJOR.MINOR.PATCH or later.
  bool AtLeast(int a, int b, int c) const {
    return major != a ? major > a : minor != b ? minor > b : patch >= c;
  }
};

// The version line of "VBoxManage --version": the last line that begins
// with a digit (warnings may come before it), as MAJOR.MINOR[.PATCH]...
std::optional<VBoxVersion> ParseVBoxVersion(std::string_view out);

// "list vms": one line per registered machine, "NAME" {UUID}. A machine
// whose settings file VirtualBox cannot read is listed as
// "<inaccessible>" {UUID} (the word translated where VirtualBox is).
struct RegisteredVm {
  std::string name;
  std::string uuid;
  bool inaccessible = false;
};
std::vector<RegisteredVm> ParseVmList(std::string_view out);

// "showvminfo NAME --machinereadable": key="value" lines (keys may be quoted
// too); a value's \\ and \" read as \ and ". Lines of another form are
// skipped.
std::map<std::string, std::string> ParseMachineReadable(std::string_view out);

// The value after "Label:" and its blanks on the first line that begins
// with it, as "showvminfo" without --machinereadable writes ("Config file:
// D:\a\b.vbox"); empty without such a line.
std::string LabelledValue(std::string_view out, std::string_view label);

// The machine's UUID in a VirtualBox settings file (<Machine uuid="{...}"),
// without its braces; empty when there is none.
std::string VboxFileUuid(std::string_view xml);

// The lines of text, each without its CR; the last one need not end with a
// line feed.
std::vector<std::string_view> TextLines(std::string_view text);

// The first line of text without its CR: all of it when it has no line feed.
std::string FirstLine(std::string_view text);

}  // namespace doctor
