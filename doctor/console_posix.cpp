/*
 * Ends the process with status 2 on an interrupt, and waits for Enter and writes text through the
 * plain POSIX descriptors.
 */
#include "doctor/console.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace doctor {
namespace {

void OnInterrupt(int) { std::_Exit(2); }

}  // namespace

void ExitOnInterrupt() { std::signal(SIGINT, OnInterrupt); }

bool AloneOnConsole() { return false; }

void WaitForEnter(std::string_view prompt) {
  WriteOut(prompt);
  char c = 0;
  // End of input or a read error ends the wait as a line feed does.
  while (read(0, &c, 1) == 1 && c != '\n') {
  }
}

void WriteOut(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(1, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace doctor
