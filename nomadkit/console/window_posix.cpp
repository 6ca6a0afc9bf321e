#include <unistd.h>

#include "nomadkit/console/window.h"
#include "nomadkit/console/writer.h"

namespace nomadkit::console {

bool AloneOnConsole() { return false; }

void WaitForEnter(std::string_view prompt) {
  (void)Write(Stream::kOut, prompt);
  char c = 0;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
  }
}

}  // namespace nomadkit::console
