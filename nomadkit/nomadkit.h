// The application frame: from the program's own path to a configured App.
//
//   auto [app, err] = nomadkit::NewWithCfg("quayshell", "Docker Toolbox", &cfg);
//
// NewWithCfg finds the root folder, opens the log, reads nomadinfo.json,
// writes the sample configuration, reads the user's configuration, decodes
// its app section into the launcher's record and applies its env section.
// A failure before the logger exists is shown in a box and ends the process
// with status 1; every later failure is returned.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/config/config.h"
#include "nomadkit/error.h"
#include "nomadkit/logging/logger.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/settings_record.h"
#include "nomadkit/startup/appinfo.h"

namespace nomadkit {

// The version of this frame, the project's version (set by the build).
inline constexpr std::string_view kVersion = NOMADKIT_VERSION;

// The application record, one per process. The field names are the frame's
// own across its launchers; lower-case members are the frame's internals.
class App {
 public:
  AppInfo Info;
  std::string ID;
  std::string Name;
  // Arguments for the application's process, which the launcher owns: the
  // frame neither sets nor reads them.
  std::vector<std::string> Args;
  std::string RootPath;
  std::string AppPath;
  std::string DataPath;
  // The working folder: AppPath once start-up is over.
  std::string WorkingDir;
  // The program the launcher starts; the frame neither sets nor reads it.
  std::string Process;

  // Shows the error box: title "<Name> portable", text
  // "An error has occurred.\n\n<msg>", OK button, error icon.
  void ErrorBox(std::string_view msg) const;
  void ErrorBox(const Error& err) const { ErrorBox(err.message()); }
  // ErrorBox, then ends the process with status 1. Logs nothing.
  [[noreturn]] void FatalBox(std::string_view msg) const;
  [[noreturn]] void FatalBox(const Error& err) const { FatalBox(err.message()); }

  // Replaces @ROOT_PATH@, @APP_PATH@, @DATA_PATH@ and @DRIVE_LETTER@.
  std::string extendPlaceholders(std::string_view value) const;

  // Writes the sample configuration and reads the user's (load_config.cpp),
  // as the root reader reads it. Start-up's internal step, hence lower case.
  Error loadConfig(SettingsRecord* appcfg);

  // The configuration; null until loadConfig has run.
  const Config* configuration() const { return config.get(); }

 private:
  friend Result<std::shared_ptr<App>> NewWithCfg(std::string_view, std::string_view,
                                                 SettingsRecord*);
  // The log file as start-up opened it, held open for the life of the
  // process so the file is the App's as long as it runs: nothing reads or
  // writes through it, the logger writes through a handle of its own.
  sys::File logfile;
  std::unique_ptr<Config> config;
};

// The frame's hook on the logger: every fatal entry shows the application's
// error box with the entry's message, before the entry's line is written; an
// attached error reaches only the log line.
class LogHook : public logging::EventHook {
 public:
  explicit LogHook(std::shared_ptr<const App> app) : app(std::move(app)) {}
  void Run(logging::LogEvent& e, logging::LogLevel level, std::string_view msg) override;

  std::shared_ptr<const App> app;
};

// The frame's reference to the process-wide logger (logging::GlobalLogger()),
// null until start-up has configured it: frame and launcher code log through
// Log; the services below the frame (utl) through GlobalLogger().
extern logging::EventLogger* Log;

// Start-up: a new App with its configuration read ("with config"). appcfg may be null: nothing is then decoded and the written
// configuration has no app section.
Result<std::shared_ptr<App>> NewWithCfg(std::string_view id, std::string_view name,
                                        SettingsRecord* appcfg);

}  // namespace nomadkit
