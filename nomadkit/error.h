// Errors as values: an operation returns its result together with an Error,
// which is empty on success and otherwise carries the exact message text.
#pragma once

#include <string>
#include <utility>

namespace nomadkit {

// What a caller may need to tell apart without parsing the text.
enum class ErrorKind {
  kOther,
  kNotExist,         // the named file or folder does not exist
  kInvalidArgument,  // the input cannot be handed to the system (NUL, bad UTF-8)
};

class Error {
 public:
  Error() = default;
  explicit Error(std::string message, ErrorKind kind = ErrorKind::kOther)
      : message_(std::move(message)), kind_(kind), set_(true) {}

  explicit operator bool() const { return set_; }
  const std::string& message() const { return message_; }
  ErrorKind kind() const { return kind_; }
  bool IsNotExist() const { return set_ && kind_ == ErrorKind::kNotExist; }

 private:
  std::string message_;
  ErrorKind kind_ = ErrorKind::kOther;
  bool set_ = false;
};

// A value and the error of the operation that produced it:
//   auto [data, err] = sys::ReadFile(path);
template <class T>
struct Result {
  T value{};
  Error err;
};

}  // namespace nomadkit
