#include "nomadkit/logging/json_entry.h"

#include "nomadkit/console/json_string.h"

namespace nomadkit::logging {

void AppendJsonField(std::string& entry, std::string_view name, std::string_view value) {
  if (entry.size() > 1) entry += ',';
  console::AppendJsonString(entry, name);
  entry += ':';
  console::AppendJsonString(entry, value);
}

}  // namespace nomadkit::logging
