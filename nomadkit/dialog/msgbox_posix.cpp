#include <unistd.h>

#include <string>

#include "nomadkit/dialog/msgbox.h"

namespace nomadkit::dialog {

bool WindowStationSeen() { return false; }

Result<int> MsgBox(std::string_view title, std::string_view msg, std::uint32_t /*flag*/) {
  if (title.find('\0') != std::string_view::npos || msg.find('\0') != std::string_view::npos) {
    return {0, Error("invalid argument", ErrorKind::kInvalidArgument)};
  }
  std::string text = "[" + std::string(title) + "] " + std::string(msg) + "\n";
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(2, rest.data(), rest.size());
    if (n <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return {1, {}};
}

}  // namespace nomadkit::dialog
