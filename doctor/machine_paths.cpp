#include "doctor/machine_paths.h"

#include <nlohmann/json.hpp>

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

nomadkit::Result<std::vector<RecordedPath>> MachinePaths(std::string_view json) {
  // The ordered form: the one the frame's metadata reader uses, so the
  // program carries one JSON reader, not two.
  using Json = nlohmann::ordered_json;
  Json doc = Json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    return {{}, nomadkit::Error("config.json is not a JSON object")};
  }
  std::vector<RecordedPath> out;
  auto take = [&](const Json& obj, const char* key, const std::string& name) {
    if (!obj.is_object()) return;
    auto it = obj.find(key);
    if (it != obj.end() && it->is_string()) out.push_back({name, it->get<std::string>()});
  };
  if (auto d = doc.find("Driver"); d != doc.end()) take(*d, "StorePath", "Driver.StorePath");
  if (auto h = doc.find("HostOptions"); h != doc.end() && h->is_object()) {
    if (auto a = h->find("AuthOptions"); a != h->end()) {
      for (const char* key : {"StorePath", "CaCertPath", "CertDir"}) {
        take(*a, key, std::string("HostOptions.AuthOptions.") + key);
      }
    }
  }
  return {out, {}};
}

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
