// The hang-up signal (SIGHUP) as a queue of one: delivering a hang-up never
// blocks, and one that arrives while another still waits is dropped.
//
// POSIX: a signal handler writes one byte to a pipe; one dispatcher thread of
// the process reads it and offers a hang-up to every subscribed queue. The
// handler does nothing else.
// Windows: no console event arrives as a hang-up, so nothing is ever
// delivered; subscribing does nothing and costs nothing.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

namespace nomadkit::logging {

class HangupQueue {
 public:
  // Puts a hang-up in when none is pending; false when it was dropped.
  bool offer();
  // Waits for a pending hang-up and takes it; false once the queue is closed.
  bool wait();
  void close();

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool pending_ = false;
  bool closed_ = false;
};

// Whether this platform ever delivers a hang-up.
bool HangupDelivered();

// Keeps a queue subscribed to the hang-ups, until it is destroyed, reset or
// moved onto: after that no hang-up reaches the queue. Move-only.
class HangupSubscription {
 public:
  HangupSubscription() = default;  // subscribes nothing
  void reset() { queue_.reset(); }

 private:
  friend HangupSubscription SubscribeHangup(std::shared_ptr<HangupQueue> queue);
  // Takes the queue off the list of subscribers; defined by each platform.
  struct Unsubscribe {
    void operator()(HangupQueue* queue) const;
  };
  std::unique_ptr<HangupQueue, Unsubscribe> queue_;
};

// From now on, until the subscription ends, every hang-up the process
// receives is offered to queue.
[[nodiscard]] HangupSubscription SubscribeHangup(std::shared_ptr<HangupQueue> queue);

}  // namespace nomadkit::logging
