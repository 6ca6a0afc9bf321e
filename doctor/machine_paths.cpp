#include "doctor/machine_paths.h"

#include "nomadkit/sys/ascii_case.h"
#include "nomadkit/sys/path.h"

namespace doctor {
namespace {

// The path cleaned, with forward slashes on every platform: two spellings of
// one folder compare equal.
std::string Normal(std::string_view path) { return nomadkit::sys::ToSlash(nomadkit::sys::Clean(path)); }

}  // namespace

bool IsWithin(std::string_view path, std::string_view storage) {
  const std::string p = Normal(path);
  const std::string s = Normal(storage);
  if (p.size() < s.size() || !nomadkit::sys::EqualFold(std::string_view(p).substr(0, s.size()), s)) {
    return false;
  }
  return p.size() == s.size() || p[s.size()] == '/' || s.back() == '/';
}

std::vector<RecordedPath> MovedPaths(const std::vector<RecordedPath>& paths, std::string_view storage) {
  std::vector<RecordedPath> out;
  for (const RecordedPath& p : paths) {
    if (!IsWithin(p.Value, storage)) out.push_back(p);
  }
  return out;
}

}  // namespace doctor
