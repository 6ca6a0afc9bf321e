#include "doctor/machine_record.h"

#include <nlohmann/json.hpp>

#include "nomadkit/sys/ascii_case.h"

namespace doctor {

nomadkit::Result<MachineRecord> ReadMachineRecord(std::string_view json) {
  // The ordered form, as the frame's metadata reader uses: one JSON reader
  // in the program.
  using Json = nlohmann::ordered_json;
  Json doc = Json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return {{}, nomadkit::Error("config.json is not a JSON object")};
  MachineRecord r;
  auto text = [](const Json& obj, const char* key, std::string* out) {
    if (!obj.is_object()) return;
    auto it = obj.find(key);
    if (it != obj.end() && it->is_string()) *out = it->get<std::string>();
  };
  auto path = [&](const Json& obj, const char* key, const std::string& name) {
    if (!obj.is_object()) return;
    auto it = obj.find(key);
    if (it != obj.end() && it->is_string()) r.Paths.push_back({name, it->get<std::string>()});
  };
  if (auto d = doc.find("Driver"); d != doc.end()) path(*d, "StorePath", "Driver.StorePath");
  if (auto h = doc.find("HostOptions"); h != doc.end() && h->is_object()) {
    if (auto a = h->find("AuthOptions"); a != h->end()) {
      for (const char* key : {"StorePath", "CaCertPath", "CertDir"}) {
        path(*a, key, std::string("HostOptions.AuthOptions.") + key);
      }
    }
  }
  if (auto d = doc.find("Driver"); d != doc.end()) {
    text(*d, "MachineName", &r.MachineName);
    text(*d, "HostOnlyCIDR", &r.HostOnlyCIDR);
    text(*d, "IPAddress", &r.IPAddress);
  }
  if (auto h = doc.find("HostOptions"); h != doc.end() && h->is_object()) {
    if (auto e = h->find("EngineOptions"); e != h->end() && e->is_object()) {
      if (auto env = e->find("Env"); env != e->end() && env->is_array()) {
        for (const Json& item : *env) {
          if (item.is_string()) r.EngineEnv.push_back(item.get<std::string>());
        }
      }
    }
  }
  return {r, {}};
}

bool EngineEnvValue(const std::vector<std::string>& env, std::string_view name, std::string* value) {
  for (const std::string& entry : env) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos || !nomadkit::sys::EqualFold(std::string_view(entry).substr(0, eq), name)) continue;
    *value = entry.substr(eq + 1);
    return true;
  }
  return false;
}

}  // namespace doctor
