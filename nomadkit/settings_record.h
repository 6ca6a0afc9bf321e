// How the frame sees a launcher's settings record without knowing it: a list
// of fields, each with its key, its kind and a pointer to its value. Writing
// reads the values, decoding assigns them.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace nomadkit {

class SettingsRecord;

struct SettingsField {
  std::string key;
  // The kind is the alternative held: text, signed 64-bit integer, boolean or
  // nested record.
  std::variant<std::string*, std::int64_t*, bool*, SettingsRecord*> value;
};

class SettingsRecord {
 public:
  virtual ~SettingsRecord() = default;
  // The fields in declaration order.
  virtual std::vector<SettingsField> Fields() = 0;
};

}  // namespace nomadkit
