#include "nomadkit/sys/path.h"

#include <algorithm>
#include <vector>

namespace nomadkit::sys {

std::string WithTrailingSeparator(std::string_view folder) {
  std::string out(folder);
  if (!out.empty() && !IsSeparator(out.back())) out += '\\';
  return out;
}

std::string ToSlash(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::size_t VolumeNameLength(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    char c = path[0];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return 2;
  }
  // \\server\share: two separators, a server name, a separator, a share name.
  if (path.size() >= 5 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]) &&
      path[2] != '.') {
    std::size_t n = 3;
    while (n < path.size() && !IsSeparator(path[n])) ++n;
    if (n + 1 < path.size() && !IsSeparator(path[n + 1])) {
      ++n;
      while (n < path.size() && !IsSeparator(path[n])) ++n;
      return n;
    }
  }
  return 0;
}

std::string Clean(std::string_view path) {
  const std::size_t vol = VolumeNameLength(path);
  std::string volume(path.substr(0, vol));
  for (char& c : volume) {
    if (IsSeparator(c)) c = kSeparator;
  }
  std::string_view rest = path.substr(vol);
  if (rest.empty()) {
    if (vol > 2) return volume;  // a network volume is its own root
    return volume + ".";
  }
  const bool rooted = IsSeparator(rest[0]);

  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSeparator(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    std::string_view elem = rest.substr(i, j - i);
    i = j;
    if (elem.empty() || elem == ".") continue;
    if (elem == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(elem);
      }
      continue;
    }
    parts.push_back(elem);
  }

  std::string out = volume;
  if (rooted) out += kSeparator;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += kSeparator;
    out += parts[k];
  }
  if (out == volume) out += '.';
  return out;
}

std::string Dir(std::string_view path) {
  const std::size_t vol = VolumeNameLength(path);
  std::size_t i = path.size();
  while (i > vol && !IsSeparator(path[i - 1])) --i;
  std::string dir = Clean(path.substr(vol, i - vol));
  if (dir == "." && vol > 2) return std::string(path.substr(0, vol));
  return std::string(path.substr(0, vol)) + dir;
}

std::string Base(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && IsSeparator(path.back())) path.remove_suffix(1);
  path = path.substr(VolumeNameLength(path));
  std::size_t i = path.size();
  while (i > 0 && !IsSeparator(path[i - 1])) --i;
  path = path.substr(i);
  if (path.empty()) return std::string(1, kSeparator);
  return std::string(path);
}

}  // namespace nomadkit::sys
