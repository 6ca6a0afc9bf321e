/*
 * Parses the text that VBoxManage prints, and the UUID in a settings file, into plain values.
 * TextLines does the splitting for the parsers that go line by line, and TakeNumber and TakeQuoted
 * eat what they recognize from the front of a view, so a caller goes on with what is left. Lines
 * of an unexpected form are skipped, and a missing value comes back as nullopt or an empty result,
 * not as an error. TextLines returns views into its argument, so that text must outlive them; the
 * other functions return copies.
 */
#include "doctor/vbox_output.h"

#include <algorithm>

namespace doctor {
namespace {

// The number at the front of text, which it then leaves; -1 without one.
int TakeNumber(std::string_view* text) {
  int n = -1;
  while (!text->empty() && text->front() >= '0' && text->front() <= '9') {
    n = (n < 0 ? 0 : n * 10) + (text->front() - '0');
    // Stops long before an int could overflow: n is at most 100000 when the next digit comes. A
    // longer number counts as none, with part of it already taken from text.
    if (n > 100000) return -1;
    text->remove_prefix(1);
  }
  return n;
}

// A quoted text at the front of *text, unescaped; nullopt when it does not
// begin with a quote or has no closing one.
std::optional<std::string> TakeQuoted(std::string_view* text) {
  if (text->empty() || text->front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < text->size(); ++i) {
    const char c = (*text)[i];
    if (c == '\\' && i + 1 < text->size() && ((*text)[i + 1] == '\\' || (*text)[i + 1] == '"')) {
      out += (*text)[++i];
    } else if (c == '"') {
      text->remove_prefix(i + 1);
      return out;
    } else {
      out += c;
    }
  }
  // *text is unchanged on this way out, so the caller can still read it as unquoted.
  return std::nullopt;
}

}  // namespace

std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Without this break, text would never shrink on a last line that has no line feed. Text
    // ending in a line feed gives no extra empty line: "a\n" is one line, "" is none.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::string FirstLine(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

std::optional<VBoxVersion> ParseVBoxVersion(std::string_view out) {
  std::optional<VBoxVersion> found;
  for (std::string_view line : TextLines(out)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    std::string_view rest = line;
    VBoxVersion v;
    v.major = TakeNumber(&rest);
    if (v.major < 0 || rest.empty() || rest.front() != '.') continue;
    rest.remove_prefix(1);
    v.minor = TakeNumber(&rest);
    if (v.minor < 0) continue;
    if (!rest.empty() && rest.front() == '.') {
      rest.remove_prefix(1);
      // A patch that cannot be read counts as 0. "6.1.26r145957" gives 6, 1 and 26, and what
      // follows the number survives only in v.text.
      v.patch = std::max(0, TakeNumber(&rest));
    }
    v.text = std::string(line);
    // Overwritten by each later match, which makes the last version line win over warnings before
    // it.
    found = v;
  }
  return found;
}

std::vector<RegisteredVm> ParseVmList(std::string_view out) {
  std::vector<RegisteredVm> vms;
  for (std::string_view line : TextLines(out)) {
    // The name is written as it is, quotes inside it included: the UUID
    // after the last blank ends the line.
    const std::size_t brace = line.rfind(" {");
    // brace is the index of the blank. Requiring at least 2 makes the closing quote a different
    // character from the opening one and keeps brace - 2 below from wrapping.
    if (line.size() < 4 || line.front() != '"' || brace == std::string_view::npos || brace < 2 ||
        line[brace - 1] != '"' || line.back() != '}') {
      continue;
    }
    // For "dev" {1234}, 12 characters with the blank at 5, the name is 3 characters from 1 and the
    // UUID 12 - 5 - 3 = 4 characters from 7.
    RegisteredVm vm{std::string(line.substr(1, brace - 2)),
                    std::string(line.substr(brace + 2, line.size() - brace - 3)), false};
    // Tests for the angle brackets and not the word between them, because that word is translated.
    vm.inaccessible = vm.name.size() > 2 && vm.name.front() == '<' && vm.name.back() == '>';
    vms.push_back(std::move(vm));
  }
  return vms;
}

std::map<std::string, std::string> ParseMachineReadable(std::string_view out) {
  std::map<std::string, std::string> values;
  for (std::string_view line : TextLines(out)) {
    std::string key;
    if (auto quoted = TakeQuoted(&line)) {
      key = *quoted;
    } else {
      const std::size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      key = std::string(line.substr(0, eq));
      line.remove_prefix(eq);
    }
    if (key.empty() || line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    if (auto value = TakeQuoted(&line)) {
      // A key that comes twice keeps its last value.
      values[key] = *value;
    } else {
      values[key] = std::string(line);  // numbers are written without quotes
    }
  }
  return values;
}

std::string LabelledValue(std::string_view out, std::string_view label) {
  for (std::string_view line : TextLines(out)) {
    if (!line.starts_with(label)) continue;
    line.remove_prefix(label.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return std::string(line);
  }
  return "";
}

std::string VboxFileUuid(std::string_view xml) {
  // The blank after the name keeps longer tag names that begin with "Machine" from matching.
  const std::size_t machine = xml.find("<Machine ");
  if (machine == std::string_view::npos) return "";
  const std::size_t end = xml.find('>', machine);
  // Cutting at the tag's end keeps a uuid of an element inside the machine from being taken for
  // the machine's own.
  const std::string_view tag = xml.substr(machine, end == std::string_view::npos ? end : end - machine);
  const std::size_t at = tag.find(" uuid=\"");
  if (at == std::string_view::npos) return "";
  std::string_view value = tag.substr(at + 7);
  value = value.substr(0, value.find('"'));
  if (value.size() > 2 && value.front() == '{' && value.back() == '}') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

}  // namespace doctor
