// Reading a root folder's own files without start-up's side effects: nothing
// here writes, logs or changes the environment. Start-up reads through these
// same functions, so a program that examines a root folder sees exactly what
// the launcher would see.
//
//   RootReading r = ReadRoot("D:\\Tools\\quayshell", "quayshell", &record);
//   if (r.ConfigErr) ...  // "yaml: line 3: ..."
//
// The steps of reading the configuration, each in one place:
//   ReadConfigFile   <id>.yml's bytes, or that it is absent
//   ReadConfigBytes  the bytes decoded and parsed once (config/reading.h)
//   ApplyConfig      the reading over the defaults (config/config.h)
//   ReadRootConfig   the three in turn: what App::loadConfig reads
//   ReadRoot         ReadAppInfo, ReadRootConfig and the app section's
//                    decoding: what the doctor reads
#pragma once

#include <string>
#include <string_view>

#include "nomadkit/config/config.h"
#include "nomadkit/error.h"
#include "nomadkit/startup/appinfo.h"
#include "nomadkit/settings_record.h"

namespace nomadkit {

// The root folder: the folder of the program's path as its command line gives
// it, made absolute against the current folder; for a bare name, the folder
// of the program file itself.
Result<std::string> ProgramRootPath();

// nomadinfo.json of the root folder, read and decoded.
Result<AppInfo> ReadAppInfo(std::string_view root);

// <root>\<id>.yml and <root>\<id>.sample.yml.
std::string ConfigPath(std::string_view root, std::string_view id);
std::string SamplePath(std::string_view root, std::string_view id);

// The user's configuration file. One whose status cannot be queried (absent,
// access denied, ...) counts as absent; one that exists but cannot be read
// gives Err.
struct ConfigFile {
  bool Exists = false;
  std::string Bytes;
  Error Err;
};
ConfigFile ReadConfigFile(std::string_view path);

// <root>\data.
std::string DataPathFor(std::string_view root);

// The user's configuration of a root folder: the file, its one reading, and
// the configuration applied from it over the defaults (appcfg, when given,
// as the app section's defaults). Start-up and ReadRoot both read it here.
struct RootConfig {
  ConfigFile File;        // <id>.yml
  ConfigReading Reading;  // of File, when it was read: its one reading
  Config Cfg;
  Error ConfigErr;        // the YAML reader's error
};
RootConfig ReadRootConfig(std::string_view root, std::string_view id, SettingsRecord* appcfg);

// Everything of a root folder that start-up reads, read the same way, with
// each step's failure kept rather than returned: a caller that reports
// problems wants all of them. Cfg holds the defaults where nothing was read
// and what was read before a failure otherwise; appcfg, when given, is
// decoded into as start-up does it.
struct RootReading : RootConfig {
  std::string RootPath;
  AppInfo Info;
  Error InfoErr;     // nomadinfo.json unreadable or invalid
  Error DecodeErr;   // the app section does not fit appcfg
  std::string AppPath;
  std::string DataPath;
};
RootReading ReadRoot(std::string_view root, std::string_view id, SettingsRecord* appcfg);

}  // namespace nomadkit
