// The process-wide levelled logger. Until Configure runs it writes every entry
// as one JSON line to standard error; afterwards as one text line to the log
// file, after running the configured hooks.
//
//   GlobalLogger().begin(LogLevel::kError).attachError(err).sendf("Cannot create folder %s", path);
//
// An entry is begun at a level, may carry an error, and is completed with its
// message. Completing a fatal entry runs the hooks, writes the line and ends
// the process with exit status 1.
//
// Texts given to addSecret never reach the writer: the message, the error and
// every field added to an entry show them as xxxxx (see TextMask). Only the
// logger's own fields, level, time and caller, are written as they are.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/error.h"
#include "nomadkit/logging/level.h"
#include "nomadkit/logging/text_mask.h"

namespace nomadkit::logging {

class LogEvent;

// Sees every completed entry before its message is added and before anything
// is written; may add fields to the entry.
class EventHook {
 public:
  virtual ~EventHook() = default;
  virtual void Run(LogEvent& e, LogLevel level, std::string_view msg) = 0;
};

// Where finished entries go: the JSON form of one entry, ending in "\n".
class LevelWriter {
 public:
  virtual ~LevelWriter() = default;
  virtual Error WriteLevel(LogLevel level, std::string_view entry) = 0;
};

class EventLogger;

// One entry being assembled. Returned by EventLogger::begin; an inactive
// event (its level was filtered out, or it was sent already) ignores every
// call.
class LogEvent {
 public:
  LogEvent() = default;  // inactive
  LogEvent(LogEvent&& other) noexcept;
  LogEvent& operator=(LogEvent&& other) noexcept;
  LogEvent(const LogEvent&) = delete;
  LogEvent& operator=(const LogEvent&) = delete;

  bool active() const { return logger_ != nullptr; }

  // Adds the field "error" with the error's text; nothing for an empty error.
  // This, addField and send mask the logger's secrets in what they are given.
  LogEvent& attachError(const Error& err);
  // Adds a text field (used by hooks).
  LogEvent& addField(std::string_view name, std::string_view value);

  // Completes the entry. For a fatal entry this does not return.
  void send(std::string_view msg);
  // Completes the entry with a message that the logger's rules (see
  // setMaskRules) have masked already: only the texts added are masked in
  // it (TextMask::ApplyWithoutRules).
  void sendRulesApplied(std::string_view msg);
  // printf-style with "%s" placeholders only, each filled with the next text.
  template <class... Args>
  void sendf(std::string_view format, const Args&... args) {
    if (!active()) return;  // a filtered entry costs nothing more
    send(FormatS(format, {std::string_view(args)...}));
  }

  // Where the logging statement is: "file:line".
  const std::string& caller() const { return caller_; }

  // Fills each "%s" (or "%v") with the next argument; "%%" is a percent sign.
  // A missing argument shows as "%!s(MISSING)", surplus ones are listed at the
  // end as "%!(EXTRA string=...)".
  static std::string FormatS(std::string_view format, std::initializer_list<std::string_view> args);

 private:
  friend class EventLogger;
  void sendMasked(std::string_view msg, bool rules);

  EventLogger* logger_ = nullptr;
  LogLevel level_ = LogLevel::kDebug;
  std::shared_ptr<const TextMask> mask_;  // the logger's secrets when the entry began
  std::string json_;  // "{" and the fields so far, without the closing brace
  std::string caller_;
};

// Where a logging statement is. Like std::source_location, captured at the
// call site through a default argument; built on the compiler builtins so that
// every supported compiler (clang 14 included) has it.
struct SourceLocation {
  const char* file = "";
  unsigned line = 0;
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

class EventLogger {
 public:
  // The logger as it is before Configure: JSON lines on standard error,
  // minimum level debug, the timestamp hook alone.
  EventLogger();
  EventLogger(std::shared_ptr<LevelWriter> writer, LogLevel min_level,
              std::vector<std::shared_ptr<EventHook>> hooks);

  // The location defaults to the logging statement that calls begin.
  LogEvent begin(LogLevel level, SourceLocation loc = SourceLocation::current());

  // From now on every entry begun shows text as xxxxx wherever it appears
  // (as a whole value only when shorter than kMinMaskedAnywhere), and so in
  // each of its console::ChildOutputForms. Safe to call while other threads
  // log.
  void addSecret(std::string_view text);

  // From now on every entry begun masks what the rules find too (see
  // TextMask::SetRules).
  void setMaskRules(TextMask::Rules rules);

  // Writer, level and hooks replaced wholesale by Configure; the secrets
  // added so far stay.
  void reset(std::shared_ptr<LevelWriter> writer, LogLevel min_level,
             std::vector<std::shared_ptr<EventHook>> hooks);

 private:
  friend class LogEvent;
  void complete(LogEvent& e, std::string_view msg);

  std::shared_ptr<LevelWriter> writer_;
  LogLevel min_level_ = LogLevel::kDebug;
  std::vector<std::shared_ptr<EventHook>> hooks_;
  mutable std::mutex mask_mu_;
  std::shared_ptr<const TextMask> mask_;  // replaced, never changed, by addSecret
};

// The one process-wide logger.
EventLogger& GlobalLogger();

// Global minimum level, read and written atomically.
LogLevel GlobalLevel();
void SetGlobalLevel(LogLevel level);

// Sets the process-wide logger up over the log file: a LineWriter over a
// RotatingFileWriter with 5 copies, hooks caller, timestamp, then hook. Starts
// the hang-up watcher. Returns &GlobalLogger() or the error.
Result<EventLogger*> Configure(std::string_view level, std::string_view file,
                               std::shared_ptr<EventHook> hook);

// What ends the process after a fatal entry has been written (by default
// std::_Exit, so nothing else runs). Tests replace it to observe the order of
// events; the product never does. nullptr restores the default.
using ExitFunc = void (*)(int status);
void SetExitFuncForTesting(ExitFunc fn);

}  // namespace nomadkit::logging
