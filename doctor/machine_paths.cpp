#include "doctor/machine_paths.h"

#include "nomadkit/sys/ascii_case.h"

namespace doctor {
namespace {

std::string Normal(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (c == '/') c = '\\';
    if (c == '\\' && !out.empty() && out.back() == '\\') continue;
    out += c;
  }
  while (out.size() > 1 && out.back() == '\\') out.pop_back();
  return out;
}

}  // namespace

bool IsWithin(std::string_view path, std::string_view storage) {
  const std::string p = Normal(path);
  const std::string s = Normal(storage);
  if (p.size() < s.size() || !nomadkit::sys::EqualFold(std::string_view(p).substr(0, s.size()), s)) {
    return false;
  }
  return p.size() == s.size() || p[s.size()] == '\\' || s.back() == '\\';
}

std::vector<RecordedPath> MovedPaths(const std::vector<RecordedPath>& paths, std::string_view storage) {
  std::vector<RecordedPath> out;
  for (const RecordedPath& p : paths) {
    if (!IsWithin(p.Value, storage)) out.push_back(p);
  }
  return out;
}

}  // namespace doctor
