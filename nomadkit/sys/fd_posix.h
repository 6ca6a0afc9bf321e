// A move-only owner of a POSIX file descriptor, and writing all of a text to
// a descriptor. Only _posix.cpp files include this header.
#pragma once

#include <unistd.h>

#include <string_view>
#include <utility>

#include "nomadkit/error.h"

namespace nomadkit::sys {

class ScopedFd {
 public:
  ScopedFd() = default;
  explicit ScopedFd(int fd) : fd_(fd) {}
  ScopedFd(ScopedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ScopedFd& operator=(ScopedFd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  ~ScopedFd() { Close(); }

  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Writes all of data, again after an interruption; a failure reads
// "write <name>: <system message>".
Error WriteAll(int fd, std::string_view data, std::string_view name);

}  // namespace nomadkit::sys
