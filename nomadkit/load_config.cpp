// App::loadConfig: the sample configuration and the user's configuration file.
#include <memory>
#include <string>

#include "nomadkit/config.h"
#include "nomadkit/nomadkit.h"
#include "nomadkit/secrets.h"
#include "nomadkit/logging/logger.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/utf8.h"
#include "nomadkit/utl/file.h"

namespace nomadkit {
namespace {

// The file as text for the "read config:" entry: a UTF-16 file is shown in
// UTF-8 (a log line cannot hold UTF-16), everything else unchanged.
std::string LogText(const std::string& bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    return sys::Utf16ToUtf8(std::string_view(bytes).substr(2), sys::ByteOrder::kLittleEndian);
  }
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
    return sys::Utf16ToUtf8(std::string_view(bytes).substr(2), sys::ByteOrder::kBigEndian);
  }
  return bytes;
}

}  // namespace

Error App::loadConfig(SettingsRecord* appcfg) {
  const std::string cfg_path = utl::PathJoin({RootPath, ID + ".yml"});

  config = std::make_unique<Config>();
  if (appcfg != nullptr) config->App = appcfg;

  // The sample always shows the defaults: written before the user's file is
  // looked at, in one step, so that starts of the same folder at the same
  // moment never meet a half-written sample or each other's open file.
  auto [sample, rerr] = RenderConfig(*config);
  if (rerr) return rerr;
  if (Error err = sys::WriteFileAtomic(utl::PathJoin({RootPath, ID + ".sample.yml"}), sample)) return err;

  // Whatever keeps the status query from succeeding, the file counts as
  // absent and the defaults stay.
  if (sys::Stat(cfg_path).err) return {};

  auto [bytes, ferr] = sys::ReadFile(cfg_path);
  if (ferr) return ferr;
  // Every secret the file holds is masked in every entry from here on: this
  // one, an error that quotes the file, the output of the programs run.
  FileSecrets secrets = FindSecrets(LogText(bytes));
  for (const std::string& text : secrets.texts) Log->addSecret(text);
  // Logged before parsing, so a file with errors shows too.
  Log->begin(logging::LogLevel::kInfo).sendf("read config:\n%s", secrets.masked);
  return ReadConfig(bytes, *config);
}

}  // namespace nomadkit
