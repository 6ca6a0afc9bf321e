#include "nomadkit/nomadkit.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "nomadkit/startup/app_path.h"
#include "nomadkit/console/exit_status.h"
#include "nomadkit/startup/root_reader.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/dialog/msgbox.h"
#include "nomadkit/sys/args.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/utl/file.h"
#include "nomadkit/utl/os.h"

namespace nomadkit {

using logging::LogLevel;

logging::EventLogger* Log = nullptr;

void App::ErrorBox(std::string_view msg) const {
  std::string title = Name + " portable";
  std::string text = "An error has occurred.\n\n" + std::string(msg);
  dialog::MsgBox(title, text, dialog::MsgBoxBtnOk | dialog::MsgBoxIconError);
}

void App::FatalBox(std::string_view msg) const {
  ErrorBox(msg);
  std::_Exit(console::kExitFailure);
}

std::string App::extendPlaceholders(std::string_view value) const {
  const std::string drive = RootPath.empty() ? std::string() : RootPath.substr(0, 1);
  // Applied in this fixed order, each on the result of the one before, so a
  // value always expands the same way.
  const std::array<std::pair<std::string_view, std::string_view>, 4> table = {{
      {"@ROOT_PATH@", RootPath},
      {"@APP_PATH@", AppPath},
      {"@DATA_PATH@", DataPath},
      {"@DRIVE_LETTER@", drive},
  }};
  std::string text(value);
  for (const auto& [placeholder, replacement] : table) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
      std::size_t hit = text.find(placeholder, pos);
      if (hit == std::string::npos) break;
      out.append(text, pos, hit - pos);
      out.append(replacement);
      pos = hit + placeholder.size();
    }
    out.append(text, pos, std::string::npos);
    text = std::move(out);
  }
  return text;
}

void LogHook::Run(logging::LogEvent& /*e*/, logging::LogLevel level, std::string_view msg) {
  if (level == LogLevel::kFatal && app) app->ErrorBox(msg);
}

Result<std::shared_ptr<App>> NewWithCfg(std::string_view id, std::string_view name,
                                        SettingsRecord* appcfg) {
  auto app = std::make_shared<App>();
  app->ID = std::string(id);
  app->Name = std::string(name);

  // The root folder is the folder of the program's path as it was started
  // (the program file's own for a bare name).
  auto [root, rerr] = ProgramRootPath();
  if (rerr) app->FatalBox(rerr);
  app->RootPath = root;

  std::string logfolder = utl::CreateFolder({app->RootPath, "log"});
  std::string logpath = utl::PathJoin({logfolder, app->ID + ".log"});
  auto [logfile, ferr] = sys::File::OpenAppend(logpath);
  if (ferr) app->FatalBox(ferr);
  app->logfile = std::move(logfile);

  auto [logger, cerr] = logging::Configure("debug", logpath, std::make_shared<LogHook>(app));
  if (cerr) app->FatalBox(cerr);
  Log = logger;

  auto [info, ierr] = ReadAppInfo(app->RootPath);
  if (ierr) return {nullptr, ierr};
  app->Info = std::move(info);

  const AppInfo& i = app->Info;
  Log->begin(LogLevel::kInfo).send("--------");
  Log->begin(LogLevel::kInfo)
      .sendf("Starting %s %s-%s (nomadkit %s)...", app->Name, i.Version, i.Release, i.NomadkitVersion);
  Log->begin(LogLevel::kInfo).sendf("Release date: %s", i.Date);
  Log->begin(LogLevel::kInfo).sendf("Publisher: %s (%s)", i.Publisher, i.URL);
  Log->begin(LogLevel::kInfo).sendf("Root path: %s", app->RootPath);
  Log->begin(LogLevel::kInfo).send("Loading main configuration...");

  if (Error err = app->loadConfig(appcfg)) return {nullptr, err};

  if (appcfg != nullptr) {
    Log->begin(LogLevel::kInfo).send("Decoding app configuration...");
    if (Error err = DecodeAppSection(*app->config, *appcfg)) return {nullptr, err};
  }

  // A rendering failure leaves the entry empty. The rendering has been
  // through the logger's rules (SecretsInText) already.
  auto [rendered, yerr] = RenderConfigForLog(*app->config);
  Log->begin(LogLevel::kInfo).sendRulesApplied("Configuration:\n" + (yerr ? std::string() : rendered));

  const Common& common = app->config->Common;
  app->AppPath = ResolveAppPath(app->RootPath, common.AppPath);
  app->DataPath = DataPathFor(app->RootPath);
  app->WorkingDir = app->AppPath;

  if (!common.Env.empty()) {
    Log->begin(LogLevel::kInfo).send("Setting environment variables from config...");
    for (const auto& [key, value] : common.Env) {
      std::string expanded = app->extendPlaceholders(value);
      // A placeholder makes a secret another text: that one is kept out of
      // the log too.
      if (IsSecretName(key)) Log->addSecret(expanded);
      utl::OverrideEnv(key, expanded);
    }
  }
  return {app, {}};
}

}  // namespace nomadkit
