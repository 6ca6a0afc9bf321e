// The hang-up watcher: a thread of its own that rotates the log file once for
// every hang-up the process receives, and never logs.
#pragma once

#include <memory>
#include <thread>

#include "nomadkit/logging/hangup.h"
#include "nomadkit/logging/rotating_file_writer.h"

namespace nomadkit::logging {

// A running watcher. Destroying it ends its subscription and waits for its
// thread, which finishes a rotation under way first; until then it holds the
// writer.
class HangupWatcher {
 public:
  explicit HangupWatcher(std::shared_ptr<RotatingFileWriter> writer);
  ~HangupWatcher();
  HangupWatcher(const HangupWatcher&) = delete;
  HangupWatcher& operator=(const HangupWatcher&) = delete;

 private:
  std::shared_ptr<HangupQueue> queue_;
  HangupSubscription subscription_;
  std::thread thread_;
};

// Subscribes a queue of one to the hang-up signal and starts a watcher over
// it. Where no hang-up is ever delivered (Windows), no thread is started at
// all and the result is null.
[[nodiscard]] std::unique_ptr<HangupWatcher> StartHangupWatcher(
    std::shared_ptr<RotatingFileWriter> writer);

// The watcher's loop: rotates writer once per hang-up taken from queue,
// ignoring the result, until the queue is closed.
void WatchHangups(HangupQueue& queue, RotatingFileWriter& writer);

}  // namespace nomadkit::logging
