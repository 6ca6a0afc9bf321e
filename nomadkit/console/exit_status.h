// The exit statuses of the frame's programs, the same in every one of them.
#pragma once

namespace nomadkit::console {

// The program did its job (the launcher: the shell has ended; the doctor: no
// check failed).
inline constexpr int kExitOk = 0;
// A fatal error (the frame's error box, a fatal log entry), a failed check,
// a wrong command line.
inline constexpr int kExitFailure = 1;
// Ctrl+C or Ctrl+Break ended the program (interrupt.h).
inline constexpr int kExitInterrupted = 2;

}  // namespace nomadkit::console
