// The hang-up watcher: a thread of its own that rotates the log file once for
// every hang-up the process receives, and never logs.
#pragma once

#include <memory>

#include "nomadkit/logging/hangup.h"
#include "nomadkit/logging/rotating_file_writer.h"

namespace nomadkit::logging {

// Subscribes a queue of one to the hang-up signal and starts the watcher over
// it. It holds the writer for the life of the process. Where no hang-up is
// ever delivered (Windows), no thread is started at all.
void StartHangupWatcher(std::shared_ptr<RotatingFileWriter> writer);

// The watcher's loop: rotates writer once per hang-up taken from queue,
// ignoring the result, until the queue is closed.
void WatchHangups(HangupQueue& queue, RotatingFileWriter& writer);

}  // namespace nomadkit::logging
