#include "nomadkit/startup/root_reader.h"

#include "nomadkit/startup/app_path.h"
#include "nomadkit/startup/appinfo.h"
#include "nomadkit/sys/args.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/utl/file.h"

namespace nomadkit {

Result<std::string> ProgramRootPath() { return sys::Abs(sys::Dir(sys::OwnProgramPath())); }

Result<AppInfo> ReadAppInfo(std::string_view root) {
  auto [json, err] = sys::ReadFile(utl::PathJoin({root, "nomadinfo.json"}));
  if (err) return {{}, err};
  return ParseAppInfo(json);
}

std::string ConfigPath(std::string_view root, std::string_view id) {
  return utl::PathJoin({root, std::string(id) + ".yml"});
}

std::string SamplePath(std::string_view root, std::string_view id) {
  return utl::PathJoin({root, std::string(id) + ".sample.yml"});
}

ConfigFile ReadConfigFile(std::string_view path) {
  ConfigFile file;
  if (sys::Stat(path).err) return file;
  file.Exists = true;
  auto [bytes, err] = sys::ReadFile(path);
  file.Bytes = std::move(bytes);
  file.Err = err;
  return file;
}

std::string DataPathFor(std::string_view root) { return utl::PathJoin({root, "data"}); }

RootConfig ReadRootConfig(std::string_view root, std::string_view id, SettingsRecord* appcfg) {
  RootConfig c;
  if (appcfg != nullptr) c.Cfg.App = appcfg;
  c.File = ReadConfigFile(ConfigPath(root, id));
  if (c.File.Exists && !c.File.Err) {
    c.Reading = ReadConfigBytes(c.File.Bytes);
    c.ConfigErr = ApplyConfig(c.Reading, c.Cfg);
  }
  return c;
}

RootReading ReadRoot(std::string_view root, std::string_view id, SettingsRecord* appcfg) {
  RootReading r;
  r.RootPath = std::string(root);
  auto [info, ierr] = ReadAppInfo(root);
  r.Info = std::move(info);
  r.InfoErr = ierr;

  static_cast<RootConfig&>(r) = ReadRootConfig(root, id, appcfg);
  if (!r.ConfigErr && appcfg != nullptr) r.DecodeErr = DecodeAppSection(r.Cfg, *appcfg);
  r.AppPath = ResolveAppPath(root, r.Cfg.Common.AppPath);
  r.DataPath = DataPathFor(root);
  return r;
}

}  // namespace nomadkit
