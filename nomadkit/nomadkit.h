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

namespace nomadkit {

// The metadata of nomadinfo.json.
struct AppInfo {
  std::string ID;
  std::string GUID;
  std::string Name;
  std::string Version;
  std::string Release;
  std::string Date;
  std::string Publisher;
  std::string URL;
  std::string NomadkitVersion;
};

// The version of this frame, the project's version (set by the build).
inline constexpr std::string_view kVersion = NOMADKIT_VERSION;

class App {
 public:
  AppInfo Info;
  std::string ID;
  std::string Name;
  std::vector<std::string> Args;
  std::string RootPath;
  std::string AppPath;
  std::string DataPath;
  std::string WorkingDir;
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

  // Writes the sample configuration and reads the user's (load_config.cpp).
  Error loadConfig(SettingsRecord* appcfg);

  // The configuration; null until loadConfig has run.
  const Config* configuration() const { return config.get(); }

 private:
  friend Result<std::shared_ptr<App>> NewWithCfg(std::string_view, std::string_view,
                                                 SettingsRecord*);
  // The log file as start-up opened it, held open for the life of the
  // process; the logger writes through a handle of its own.
  sys::File logfile;
  std::unique_ptr<Config> config;
};

// The frame's reference to the process-wide logger; null until the logger is
// configured during start-up.
extern logging::EventLogger* Log;

// Start-up. appcfg may be null: nothing is then decoded and the written
// configuration has no app section.
Result<std::shared_ptr<App>> NewWithCfg(std::string_view id, std::string_view name,
                                        SettingsRecord* appcfg);

}  // namespace nomadkit
