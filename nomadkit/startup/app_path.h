// Where the application folder is: the root folder's "app" unless the
// configuration's common app_path names another.
#pragma once

#include <string>
#include <string_view>

namespace nomadkit {

// The application folder for a root folder and a configured app_path:
//
//   ""                 <root>\app
//   "D:\Tools\app"     as written (absolute, also "\\server\share\app")
//   "toolbox", "..\x"  joined to the root folder, not cleaned
//   "\toolbox"         on the root folder's drive
//   "D:toolbox"        made absolute, once, against drive D:'s current
//                      folder ("D:\work\toolbox"): it names a drive of
//                      its own; as written when that fails
//
// A relative app_path thus means the same folder wherever the launcher is
// started from, and every later user of the folder (PATH, the shell's folder,
// start.sh, cmd) gets one absolute path. Placeholders are not replaced.
std::string ResolveAppPath(std::string_view root, std::string_view app_path);

}  // namespace nomadkit
