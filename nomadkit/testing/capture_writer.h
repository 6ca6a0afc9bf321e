// Test support: a logger destination that keeps each entry's JSON form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/logging/logger.h"

namespace nomadkit::testutil {

class CaptureWriter : public logging::LevelWriter {
 public:
  Error WriteLevel(logging::LogLevel, std::string_view entry) override {
    entries.emplace_back(entry);
    return {};
  }
  std::vector<std::string> entries;
};

}  // namespace nomadkit::testutil
