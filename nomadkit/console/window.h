// A console window that would close before what the program wrote could be
// read: a console program started by a double click in Explorer gets a
// window of its own, which closes as soon as the program ends.
#pragma once

#include <string_view>

namespace nomadkit::console {

// Whether this process is the only one on its console (on POSIX systems
// never: a terminal outlives the program).
bool AloneOnConsole();

// Writes prompt to standard output (writer.h) and waits until the user
// presses Enter or the input ends.
void WaitForEnter(std::string_view prompt);

}  // namespace nomadkit::console
