#include "nomadkit/dialog/msgbox_error.h"

#include <cstdio>

namespace nomadkit::dialog {

std::string MsgBoxError::message() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%#x", static_cast<unsigned>(code_));
  // printf's "%#x" gives "0" for zero; the text always shows the 0x prefix.
  return std::string("SystemErrorCode: ") + (code_ == 0 ? "0x0" : buf);
}

}  // namespace nomadkit::dialog
