#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "nomadkit/console/exit_status.h"
#include "nomadkit/console/interrupt.h"

namespace nomadkit::console {
namespace {

// How many ChildTakesInterrupts live now.
std::atomic<int> children_taking{0};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// A child that shares the terminal gets the same SIGINT from it.
void OnInterrupt(int) {
  if (children_taking.load() == 0) _exit(kExitInterrupted);
}

}  // namespace

void ExitOnInterrupt() {
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
}

ChildTakesInterrupts::ChildTakesInterrupts() { ++children_taking; }

ChildTakesInterrupts::~ChildTakesInterrupts() { --children_taking; }

}  // namespace nomadkit::console
