// App::loadConfig: the sample configuration and the user's configuration file.
#include <memory>
#include <string>

#include "nomadkit/config/config.h"
#include "nomadkit/nomadkit.h"
#include "nomadkit/startup/root_reader.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/logging/logger.h"
#include "nomadkit/sys/fs.h"

namespace nomadkit {

Error App::loadConfig(SettingsRecord* appcfg) {
  // From here on, where secrets can come into the log, every entry masks the
  // credentials SecretsInText finds, as the doctor's report does.
  Log->setMaskRules(&SecretsInText);
  // The sample always shows the defaults: written before the user's file is
  // looked at, in one step, so that starts of the same folder at the same
  // moment never meet a half-written sample or each other's open file.
  Config defaults;
  if (appcfg != nullptr) defaults.App = appcfg;
  auto [sample, rerr] = RenderConfig(defaults);
  config = std::make_unique<Config>(std::move(defaults));
  if (rerr) return rerr;
  if (Error err = sys::WriteFileAtomic(SamplePath(RootPath, ID), sample)) return err;

  // Whatever keeps the status query from succeeding, the file counts as
  // absent and the defaults stay.
  RootConfig read = ReadRootConfig(RootPath, ID, appcfg);
  if (!read.File.Exists) return {};
  if (read.File.Err) return read.File.Err;
  *config = std::move(read.Cfg);
  // Every secret the file holds is masked in every entry from here on: this
  // one, an error that quotes the file, the output of the programs run.
  FileSecrets secrets = FindSecrets(read.Reading);
  for (const std::string& text : secrets.texts) Log->addSecret(text);
  // Logged whether or not the configuration applied, so a file with errors
  // shows too. A UTF-16 file is shown in UTF-8: a log line cannot hold UTF-16.
  Log->begin(logging::LogLevel::kInfo).sendf("read config:\n%s", secrets.masked);
  return read.ConfigErr;
}

}  // namespace nomadkit
