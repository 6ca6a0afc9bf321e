#include "nomadkit/sys/workdir.h"

#include "nomadkit/sys/path.h"
#include "nomadkit/sys/utf8.h"

namespace nomadkit::sys {

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  while (!utf8.empty()) {
    char32_t c = 0;
    std::size_t len = DecodeUtf8(utf8, &c);
    if (len == 0) len = 1;
    units += c > 0xFFFF ? 2 : 1;
    utf8.remove_prefix(len);
  }
  return units;
}

Error CheckWorkingFolder(std::string_view dir) {
  std::size_t units = Utf16Length(dir);
  const bool closed = !dir.empty() && IsSeparator(dir.back());
  if (units + (closed ? 0 : 1) <= kMaxWorkingFolderUnits) return {};
  return Error("working folder " + std::string(dir) + ": " +
               std::to_string(closed ? units - 1 : units) + " characters, longer than the " +
               std::to_string(kMaxWorkingFolderUnits - 1) + " Windows allows (MAX_PATH)");
}

Error CheckProgramPath(std::string_view path) {
  const std::size_t units = Utf16Length(path);
  if (units <= kMaxProgramUnits) return {};
  return Error("program " + std::string(path) + ": " + std::to_string(units) +
               " characters, longer than the " + std::to_string(kMaxProgramUnits) +
               " Windows allows (MAX_PATH)");
}

std::string ExtendedLengthPath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  if (out.rfind("\\\\?\\", 0) == 0) return out;
  if (out.size() >= 3 && out[1] == ':' && out[2] == '\\') return "\\\\?\\" + out;
  if (out.size() > 2 && out.rfind("\\\\", 0) == 0 && out[2] != '.' && out[2] != '?') {
    return "\\\\?\\UNC\\" + out.substr(2);
  }
  return std::string(path);
}

std::string OrdinaryPath(std::string_view path) {
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + std::string(path.substr(8));
  if (path.rfind("\\\\?\\", 0) == 0) return std::string(path.substr(4));
  return std::string(path);
}

std::string FolderForCmd(std::string_view dir, std::string_view fallback) {
  const bool drive = dir.size() >= 2 && dir[1] == ':' &&
                     ((dir[0] >= 'A' && dir[0] <= 'Z') || (dir[0] >= 'a' && dir[0] <= 'z'));
  return std::string(drive ? dir : fallback);
}

}  // namespace nomadkit::sys
