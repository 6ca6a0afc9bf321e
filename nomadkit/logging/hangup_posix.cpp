#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "nomadkit/logging/hangup.h"

namespace nomadkit::logging {

namespace {

int g_pipe_write = -1;  // the handler's end of the self-pipe

void OnHangup(int) {
  const int saved = errno;
  const char byte = 1;
  // Non-blocking: with the pipe full, hang-ups are pending anyway.
  [[maybe_unused]] ssize_t n = ::write(g_pipe_write, &byte, 1);
  errno = saved;
}

struct Subscribers {
  std::mutex mu;
  std::vector<std::shared_ptr<HangupQueue>> queues;
};

Subscribers& TheSubscribers() {
  static auto* s = new Subscribers;  // lives as long as the dispatcher thread
  return *s;
}

void Dispatch(int read_fd) {
  char buf[64];
  for (;;) {
    ssize_t n = ::read(read_fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    std::lock_guard<std::mutex> lock(TheSubscribers().mu);
    for (auto& q : TheSubscribers().queues) {
      q->offer();  // hang-ups read together count as one more pending
    }
  }
}

// Installs the handler and starts the dispatcher, once per process.
void StartDispatcher() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  for (int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  g_pipe_write = fds[1];
  std::thread(Dispatch, fds[0]).detach();

  struct sigaction sa {};
  sa.sa_handler = OnHangup;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace

bool HangupDelivered() { return true; }

HangupSubscription SubscribeHangup(std::shared_ptr<HangupQueue> queue) {
  static std::once_flag started;
  HangupSubscription subscription;
  subscription.queue_.reset(queue.get());
  {
    std::lock_guard<std::mutex> lock(TheSubscribers().mu);
    TheSubscribers().queues.push_back(std::move(queue));
  }
  std::call_once(started, StartDispatcher);
  return subscription;
}

// Under the lock the dispatcher holds while it offers: once this returns, no
// hang-up reaches the queue.
void HangupSubscription::Unsubscribe::operator()(HangupQueue* queue) const {
  std::lock_guard<std::mutex> lock(TheSubscribers().mu);
  auto& queues = TheSubscribers().queues;
  auto it = std::find_if(queues.begin(), queues.end(), [&](const auto& q) { return q.get() == queue; });
  if (it != queues.end()) queues.erase(it);
}

}  // namespace nomadkit::logging
