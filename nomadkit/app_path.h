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
//   "D:toolbox"        as written: it names a drive of its own
//
// A relative app_path thus means the same folder wherever the launcher is
// started from. Placeholders are not replaced.
std::string ResolveAppPath(std::string_view root, std::string_view app_path);

}  // namespace nomadkit
