#include "nomadkit/startup/loghook.h"

#include "nomadkit/nomadkit.h"

namespace nomadkit {

void LogHook::Run(logging::LogEvent& /*e*/, logging::LogLevel level, std::string_view msg) {
  if (level == logging::LogLevel::kFatal && app) app->ErrorBox(msg);
}

}  // namespace nomadkit
