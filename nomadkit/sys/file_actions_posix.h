// A scoped owner of the posix_spawn file actions that set up a child's
// descriptors and folder. Only _posix.cpp files include this header.
#pragma once

#include <spawn.h>

namespace nomadkit::sys {

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace nomadkit::sys
