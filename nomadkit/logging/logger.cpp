#include "nomadkit/logging/logger.h"

#include <atomic>
#include <cstdlib>
#include <utility>

#include "nomadkit/console/exit_status.h"
#include "nomadkit/console/writer.h"
#include "nomadkit/logging/builtin_hooks.h"
#include "nomadkit/logging/json_entry.h"

namespace nomadkit::logging {

namespace {

std::atomic<std::uint8_t> g_global_level{static_cast<std::uint8_t>(LogLevel::kDebug)};

void DefaultExit(int status) { std::_Exit(status); }
std::atomic<ExitFunc> g_exit{DefaultExit};

// The writer before Configure: each entry's JSON form, unchanged.
class StderrWriter : public LevelWriter {
 public:
  Error WriteLevel(LogLevel, std::string_view entry) override { return console::Write(console::Stream::kErr, entry); }
};

}  // namespace

LogLevel GlobalLevel() { return static_cast<LogLevel>(g_global_level.load()); }

void SetGlobalLevel(LogLevel level) { g_global_level.store(static_cast<std::uint8_t>(level)); }

void SetExitFuncForTesting(ExitFunc fn) { g_exit.store(fn != nullptr ? fn : DefaultExit); }

// --- LogEvent ---------------------------------------------------------------

LogEvent::LogEvent(LogEvent&& other) noexcept
    : logger_(std::exchange(other.logger_, nullptr)),
      level_(other.level_),
      mask_(std::move(other.mask_)),
      json_(std::move(other.json_)),
      caller_(std::move(other.caller_)) {}

LogEvent& LogEvent::operator=(LogEvent&& other) noexcept {
  logger_ = std::exchange(other.logger_, nullptr);
  level_ = other.level_;
  mask_ = std::move(other.mask_);
  json_ = std::move(other.json_);
  caller_ = std::move(other.caller_);
  return *this;
}

namespace {

// The logger's own fields: they hold nothing from outside the program.
bool IsOwnField(std::string_view name) { return name == "time" || name == "caller"; }

}  // namespace

LogEvent& LogEvent::attachError(const Error& err) {
  if (active() && err) {
    AppendJsonField(json_, "error", mask_ ? mask_->Apply(err.message()) : err.message());
  }
  return *this;
}

LogEvent& LogEvent::addField(std::string_view name, std::string_view value) {
  if (!active()) return *this;
  if (mask_ && !IsOwnField(name)) {
    AppendJsonField(json_, name, mask_->Apply(value));
  } else {
    AppendJsonField(json_, name, value);
  }
  return *this;
}

void LogEvent::send(std::string_view msg) { sendMasked(msg, true); }

void LogEvent::sendRulesApplied(std::string_view msg) { sendMasked(msg, false); }

void LogEvent::sendMasked(std::string_view msg, bool rules) {
  if (!active()) return;
  if (mask_) {
    logger_->complete(*this, rules ? mask_->Apply(msg) : mask_->ApplyWithoutRules(msg));
  } else {
    logger_->complete(*this, msg);
  }
}

std::string LogEvent::FormatS(std::string_view format,
                              std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    const char verb = format[++i];
    if (verb == '%') {
      out += '%';
    } else if (next == args.end()) {
      out += "%!";
      out += verb;
      out += "(MISSING)";
    } else if (verb == 's' || verb == 'v') {
      out += *next++;
    } else {
      out += "%!";
      out += verb;
      out += "(string=";
      out += *next++;
      out += ')';
    }
  }
  if (next != args.end()) {
    out += "%!(EXTRA ";
    for (bool first = true; next != args.end(); ++next, first = false) {
      if (!first) out += ", ";
      out += "string=";
      out += *next;
    }
    out += ')';
  }
  return out;
}

// --- EventLogger ------------------------------------------------------------

EventLogger::EventLogger()
    : EventLogger(std::make_shared<StderrWriter>(), LogLevel::kDebug,
                  {std::make_shared<TimestampHook>()}) {}

EventLogger::EventLogger(std::shared_ptr<LevelWriter> writer, LogLevel min_level,
                         std::vector<std::shared_ptr<EventHook>> hooks)
    : writer_(std::move(writer)), min_level_(min_level), hooks_(std::move(hooks)) {}

void EventLogger::addSecret(std::string_view text) {
  if (text.empty()) return;
  std::lock_guard<std::mutex> lock(mask_mu_);
  auto next = mask_ ? std::make_shared<TextMask>(*mask_) : std::make_shared<TextMask>();
  next->AddWithOutputForms(text);
  mask_ = std::move(next);
}

void EventLogger::setMaskRules(TextMask::Rules rules) {
  std::lock_guard<std::mutex> lock(mask_mu_);
  auto next = mask_ ? std::make_shared<TextMask>(*mask_) : std::make_shared<TextMask>();
  next->SetRules(rules);
  mask_ = std::move(next);
}

void EventLogger::reset(std::shared_ptr<LevelWriter> writer, LogLevel min_level,
                        std::vector<std::shared_ptr<EventHook>> hooks) {
  writer_ = std::move(writer);
  min_level_ = min_level;
  hooks_ = std::move(hooks);
}

LogEvent EventLogger::begin(LogLevel level, SourceLocation loc) {
  LogEvent e;
  if (level < min_level_ || level < GlobalLevel()) return e;
  e.logger_ = this;
  e.level_ = level;
  {
    std::lock_guard<std::mutex> lock(mask_mu_);
    e.mask_ = mask_;
  }
  e.json_.push_back('{');  // a fresh event: json_ is empty
  AppendJsonField(e.json_, "level", LevelName(level));
  const std::string_view file = loc.file;
  const std::string line = std::to_string(loc.line);
  e.caller_.reserve(file.size() + 1 + line.size());
  e.caller_.append(file).append(1, ':').append(line);
  return e;
}

void EventLogger::complete(LogEvent& e, std::string_view msg) {
  for (const auto& hook : hooks_) hook->Run(e, e.level_, msg);
  if (!msg.empty()) AppendJsonField(e.json_, "message", msg);
  e.json_ += "}\n";
  e.logger_ = nullptr;  // sent: the event ignores every later call

  if (Error err = writer_->WriteLevel(e.level_, e.json_)) {
    (void)console::Write(console::Stream::kErr, "logging: could not write event: " + err.message() + "\n");
  }
  if (e.level_ == LogLevel::kFatal) g_exit.load()(console::kExitFailure);
}

// --- the process-wide logger ------------------------------------------------

EventLogger& GlobalLogger() {
  // Never destroyed: an entry may still be logged while the process ends.
  static EventLogger* logger = new EventLogger();
  return *logger;
}

}  // namespace nomadkit::logging
