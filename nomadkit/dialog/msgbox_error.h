// The failure of a message box that did not appear: the system's last-error
// code at that moment.
#pragma once

#include <cstdint>
#include <string>

#include "nomadkit/error.h"

namespace nomadkit::dialog {

class MsgBoxError {
 public:
  explicit MsgBoxError(std::uint32_t code) : code_(code) {}
  std::uint32_t code() const { return code_; }
  // "SystemErrorCode: 0x578": the code in lower-case hex, no leading zeros.
  std::string message() const;
  // The same text as an Error value.
  Error error() const { return Error(message()); }

 private:
  std::uint32_t code_;
};

}  // namespace nomadkit::dialog
