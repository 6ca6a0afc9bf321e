#include "nomadkit/logging/watcher.h"

namespace nomadkit::logging {

void WatchHangups(HangupQueue& queue, RotatingFileWriter& writer) {
  while (queue.wait()) {
    (void)writer.rotate();  // a failed rotation leaves the old file current
  }
}

HangupWatcher::HangupWatcher(std::shared_ptr<RotatingFileWriter> writer)
    : queue_(std::make_shared<HangupQueue>()),
      subscription_(SubscribeHangup(queue_)),
      thread_([queue = queue_, writer = std::move(writer)] { WatchHangups(*queue, *writer); }) {}

HangupWatcher::~HangupWatcher() {
  subscription_.reset();
  queue_->close();
  thread_.join();
}

std::unique_ptr<HangupWatcher> StartHangupWatcher(std::shared_ptr<RotatingFileWriter> writer) {
  if (!HangupDelivered()) return nullptr;
  return std::make_unique<HangupWatcher>(std::move(writer));
}

}  // namespace nomadkit::logging
