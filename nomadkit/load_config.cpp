// App::loadConfig: the sample configuration and the user's configuration file.
#include <memory>
#include <string>

#include "nomadkit/config.h"
#include "nomadkit/nomadkit.h"
#include "nomadkit/logging/logger.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/utl/file.h"

namespace nomadkit {
namespace {

// The file as text for the "read config:" entry: a UTF-16 file is shown in
// UTF-8 (a log line cannot hold UTF-16), everything else unchanged.
std::string LogText(const std::string& bytes) {
  bool le = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  bool be = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
  if (!le && !be) return bytes;
  std::string out;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    auto unit = [&](std::size_t k) -> char32_t {
      unsigned char a = static_cast<unsigned char>(bytes[k]);
      unsigned char b = static_cast<unsigned char>(bytes[k + 1]);
      return le ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
    };
    char32_t cp = unit(i);
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      char32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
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
  // Logged before parsing, so a file with errors shows too.
  Log->begin(logging::LogLevel::kInfo).sendf("read config:\n%s", MaskSecrets(LogText(bytes)));
  return ReadConfig(bytes, *config);
}

}  // namespace nomadkit
