#include "nomadkit/logging/watcher.h"

#include <thread>

namespace nomadkit::logging {

void WatchHangups(HangupQueue& queue, RotatingFileWriter& writer) {
  while (queue.wait()) {
    (void)writer.rotate();  // a failed rotation leaves the old file current
  }
}

void StartHangupWatcher(std::shared_ptr<RotatingFileWriter> writer) {
  if (!HangupDelivered()) return;
  auto queue = std::make_shared<HangupQueue>();
  SubscribeHangup(queue);
  std::thread([queue, writer = std::move(writer)] { WatchHangups(*queue, *writer); }).detach();
}

}  // namespace nomadkit::logging
