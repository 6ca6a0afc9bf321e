// The log file: appended to in whole writes, and rotated on request into
// numbered copies beside it ("quayshell.log.1" the newest).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "nomadkit/error.h"
#include "nomadkit/logging/line_writer.h"
#include "nomadkit/sys/fs.h"

namespace nomadkit::logging {

class RotatingFileWriter : public ByteWriter {
 public:
  // Checks, in this order: a non-empty name ("Wrong log path"); its folder
  // exists (that query's error) and is a folder ("Path to log file %s is not
  // directory"); the file is not a folder ("File %s is a directory", any other
  // query error than "does not exist" unchanged). Then opens the file for
  // appending, creating it empty when missing, and finally rejects a negative
  // copies ("numfiles must be 0 or more").
  static Result<std::shared_ptr<RotatingFileWriter>> open(std::string_view file_name, int copies);

  // Writes all the bytes to the current file in one call under the write
  // lock. Nothing is buffered.
  Result<std::size_t> write(std::string_view bytes) override;

  // Moves the log file to ".1" after shifting the numbered copies up by one
  // and deleting those numbered copies or higher, then continues in a fresh
  // file. With copies 0 nothing is moved; a fresh file is opened only when
  // the log file has gone. A rotate that finds another one running (until its
  // on_done has returned) returns at once without rotating; on_done
  // (optional) runs when a rotation ends, successful or not.
  Error rotate(const std::function<void()>& on_done = nullptr);

 private:
  RotatingFileWriter(std::string file_name, std::string folder, int copies, sys::File file);

  // The rotation itself, by the caller that holds the mark.
  Error RotateClaimed();
  std::string InFolder(std::string_view name) const;

  const std::string file_name_;
  const std::string folder_;
  const int copies_;

  std::atomic<bool> rotating_{false};  // the rotation mark: set while one runs

  std::mutex write_lock_;
  sys::File file_;  // the current file, guarded by write_lock_
};

}  // namespace nomadkit::logging
