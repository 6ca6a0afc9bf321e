#include "nomadkit/startup/appinfo.h"

#include <nlohmann/json.hpp>

#include <string>

#include "nomadkit/sys/ascii_case.h"

namespace nomadkit {
namespace {

using Json = nlohmann::ordered_json;

// Deeper documents are refused before they can cost anything: the metadata
// itself is one flat object.
constexpr int kMaxDepth = 256;

struct InfoField {
  const char* key;
  std::string AppInfo::*field;
};

constexpr InfoField kFields[] = {
    {"id", &AppInfo::ID},
    {"guid", &AppInfo::GUID},
    {"name", &AppInfo::Name},
    {"version", &AppInfo::Version},
    {"release", &AppInfo::Release},
    {"date", &AppInfo::Date},
    {"publisher", &AppInfo::Publisher},
    {"url", &AppInfo::URL},
    {"nomadkit_version", &AppInfo::NomadkitVersion},
};

const InfoField* FindField(std::string_view key) {
  return sys::MatchKey(kFields, key, [](const InfoField& f) {
           return std::optional<std::string_view>(f.key);
         }).best();
}

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string Describe(const std::exception& e) {
  std::string what = e.what();
  if (!what.empty() && what[0] == '[') {
    auto end = what.find("] ");
    if (end != std::string::npos) what.erase(0, end + 2);
  }
  return "nomadinfo.json: " + what;
}

}  // namespace

Result<AppInfo> ParseAppInfo(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    return {{}, Error("nomadinfo.json: invalid character at offset 0: a byte-order mark is not allowed")};
  }
  Json doc;
  try {
    Json::parser_callback_t limit = [](int depth, Json::parse_event_t, Json&) {
      if (depth > kMaxDepth) throw std::length_error("nesting deeper than 256 levels");
      return true;
    };
    doc = Json::parse(text.begin(), text.end(), limit);
  } catch (const std::exception& e) {
    return {{}, Error(Describe(e))};
  }
  AppInfo info;
  if (doc.is_null()) return {info, {}};
  if (!doc.is_object()) {
    return {{}, Error(std::string("nomadinfo.json: expected an object, got ") + doc.type_name())};
  }
  for (const auto& [key, value] : doc.items()) {
    const InfoField* f = FindField(key);
    if (f == nullptr || value.is_null()) continue;
    if (!value.is_string()) {
      return {{}, Error("nomadinfo.json: the value of \"" + key + "\" must be a string, got " +
                        value.type_name())};
    }
    info.*(f->field) = value.get<std::string>();
  }
  return {info, {}};
}

}  // namespace nomadkit
