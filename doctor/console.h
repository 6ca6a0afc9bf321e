// The doctor's console: Ctrl+C, and a window that would close before its
// report could be read.
#pragma once

#include <string_view>

namespace doctor {

// Ctrl+C and Ctrl+Break (SIGINT elsewhere) end the process at once with
// status 2.
void ExitOnInterrupt();

// Whether this process is the only one on its console: started by a double
// click in Explorer, its window closes as soon as it ends.
bool AloneOnConsole();

// Writes prompt and waits until the user presses Enter (or input ends).
void WaitForEnter(std::string_view prompt);

// Writes UTF-8 text to standard output: to a console as Unicode, to a file
// or pipe as UTF-8 bytes.
void WriteOut(std::string_view text);

}  // namespace doctor
