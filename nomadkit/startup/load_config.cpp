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
  config = std::make_unique<Config>();
  if (appcfg != nullptr) config->App = appcfg;

  // The sample always shows the defaults: written before the user's file is
  // looked at, in one step, so that starts of the same folder at the same
  // moment never meet a half-written sample or each other's open file.
  auto [sample, rerr] = RenderConfig(*config);
  if (rerr) return rerr;
  if (Error err = sys::WriteFileAtomic(SamplePath(RootPath, ID), sample)) return err;

  // Whatever keeps the status query from succeeding, the file counts as
  // absent and the defaults stay.
  ConfigFile file = ReadConfigFile(ConfigPath(RootPath, ID));
  if (!file.Exists) return {};
  if (file.Err) return file.Err;
  // The file is decoded and parsed once; the entry, the secrets and the
  // configuration all come from that one reading. A UTF-16 file is shown in
  // UTF-8: a log line cannot hold UTF-16.
  ConfigReading reading = ReadConfigBytes(file.Bytes);
  // Every secret the file holds is masked in every entry from here on: this
  // one, an error that quotes the file, the output of the programs run.
  FileSecrets secrets = FindSecrets(reading);
  for (const std::string& text : secrets.texts) Log->addSecret(text);
  // Logged before the configuration is applied, so a file with errors shows
  // too.
  Log->begin(logging::LogLevel::kInfo).sendf("read config:\n%s", secrets.masked);
  return ApplyConfig(reading, *config);
}

}  // namespace nomadkit
