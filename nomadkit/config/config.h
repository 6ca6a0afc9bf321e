// The configuration: the frame's common section and the launcher's app
// section, read from <id>.yml and written as <id>.sample.yml.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "nomadkit/config/reading.h"
#include "nomadkit/error.h"
#include "nomadkit/yaml/value.h"
#include "nomadkit/settings_record.h"

namespace nomadkit {

struct Common {
  std::vector<std::string> Args;
  std::map<std::string, std::string> Env;
  std::string AppPath;
};

struct Config {
  nomadkit::Common Common;
  // Nothing, the launcher's record itself, or the generic value read from the
  // user's file.
  std::variant<std::monostate, SettingsRecord*, yaml::Value> App;
};

// The configuration as YAML text (the sample and the "Configuration:" entry).
Result<std::string> RenderConfig(const Config& cfg);
// The value tree that RenderConfig writes.
Result<yaml::Value> ConfigTree(const Config& cfg);

// Reads the first document of a reading into cfg: "yaml: ..." errors,
// unmarshal errors. Keys that match no field are passed over unread, so a
// value under them cannot fail (a tag it cannot take included); every value
// that is read, the whole app section among them, can.
Error ApplyConfig(const ConfigReading& reading, Config& cfg);

// ApplyConfig of the reading of bytes: the tests' shorthand.
Error ReadConfig(std::string_view bytes, Config& cfg);

// Decodes cfg.App into the launcher's record.
Error DecodeAppSection(const Config& cfg, SettingsRecord& record);

}  // namespace nomadkit
