// Turns every fatal log entry into the application's error box, shown before
// the entry's line is written.
#pragma once

#include <memory>
#include <string_view>

#include "nomadkit/logging/logger.h"

namespace nomadkit {

class App;

class LogHook : public logging::EventHook {
 public:
  explicit LogHook(std::shared_ptr<const App> app) : app(std::move(app)) {}
  // Shows the box with the entry's message for fatal entries; an attached
  // error reaches only the log line.
  void Run(logging::LogEvent& e, logging::LogLevel level, std::string_view msg) override;

  std::shared_ptr<const App> app;
};

}  // namespace nomadkit
