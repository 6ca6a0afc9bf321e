// The application's metadata, nomadinfo.json, and reading it.
#pragma once

#include <string>
#include <string_view>

#include "nomadkit/error.h"

namespace nomadkit {

// The nine texts of nomadinfo.json, in the file's key order.
struct AppInfo {
  std::string ID;
  std::string GUID;
  std::string Name;
  std::string Version;
  std::string Release;
  std::string Date;
  std::string Publisher;
  std::string URL;
  std::string NomadkitVersion;
};

// One JSON value: an object whose keys fill the fields (exact match first,
// then regardless of letter case; unknown keys ignored; absent or null fields
// stay empty; every matched value a string), or null for all fields empty.
Result<AppInfo> ParseAppInfo(std::string_view json);

}  // namespace nomadkit
