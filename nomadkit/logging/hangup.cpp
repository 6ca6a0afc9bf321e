#include "nomadkit/logging/hangup.h"

namespace nomadkit::logging {

bool HangupQueue::offer() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (pending_ || closed_) return false;
    pending_ = true;
  }
  cv_.notify_one();
  return true;
}

bool HangupQueue::wait() {
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [this] { return pending_ || closed_; });
  if (!pending_) return false;
  pending_ = false;
  return true;
}

void HangupQueue::close() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    closed_ = true;
  }
  cv_.notify_all();
}

}  // namespace nomadkit::logging
