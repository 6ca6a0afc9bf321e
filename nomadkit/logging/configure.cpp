#include <memory>
#include <string>

#include "nomadkit/logging/builtin_hooks.h"
#include "nomadkit/logging/line_writer.h"
#include "nomadkit/logging/logger.h"
#include "nomadkit/logging/rotating_file_writer.h"
#include "nomadkit/logging/watcher.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/path.h"

namespace nomadkit::logging {

namespace {

constexpr int kLogCopies = 5;

// The watcher over the log file of the last Configure; the next one replaces
// it, which ends it. Never destroyed: a hang-up may arrive while the process
// ends.
std::unique_ptr<HangupWatcher>& ConfiguredWatcher() {
  static auto* watcher = new std::unique_ptr<HangupWatcher>();
  return *watcher;
}

}  // namespace

Result<EventLogger*> Configure(std::string_view level, std::string_view file,
                               std::shared_ptr<EventHook> hook) {
  const std::string path = sys::Clean(file);
  if (Error err = sys::MkdirAll(sys::Dir(path))) return {nullptr, err};

  auto [writer, err] = RotatingFileWriter::open(path, kLogCopies);
  if (err) return {nullptr, err};
  ConfiguredWatcher() = StartHangupWatcher(writer);

  std::vector<std::shared_ptr<EventHook>> hooks = {std::make_shared<CallerHook>(),
                                                   std::make_shared<TimestampHook>()};
  if (hook) hooks.push_back(std::move(hook));
  GlobalLogger().reset(std::make_shared<LineWriter>(writer), LogLevel::kDebug, std::move(hooks));

  LogLevel min_level;
  if (!ParseLevel(level, &min_level)) {
    // The text is the log's fixed one; nothing defaults: the caller gets no
    // logger, while GlobalLogger already writes to the file.
    return {nullptr,
            Error("Unknown Level String: '" + std::string(level) + "', defaulting to NoLevel")};
  }
  SetGlobalLevel(min_level);
  return {&GlobalLogger(), {}};
}

}  // namespace nomadkit::logging
