#include <string>

#include "nomadkit/console/writer.h"
#include "nomadkit/dialog/msgbox.h"

namespace nomadkit::dialog {

bool WindowStationSeen() { return false; }

Result<int> MsgBox(std::string_view title, std::string_view msg, std::uint32_t /*flag*/) {
  if (title.find('\0') != std::string_view::npos || msg.find('\0') != std::string_view::npos) {
    return {0, Error("invalid argument", ErrorKind::kInvalidArgument)};
  }
  std::string text = "[" + std::string(title) + "] " + std::string(msg) + "\n";
  // Nothing to tell a caller whose error box itself cannot be written.
  (void)console::Write(console::Stream::kErr, text);
  return {1, {}};
}

}  // namespace nomadkit::dialog
