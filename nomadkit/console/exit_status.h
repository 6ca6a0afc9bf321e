// The exit statuses of the frame's programs, quayshell.exe and
// quayshell-doctor.exe: this table is where they are decided.
//
//   status  quayshell.exe                         quayshell-doctor.exe
//   ------  ------------------------------------  ---------------------------
//   0       the shell has ended, whatever its     no check failed; --help
//           own status, after the exit action;
//           also when waiting for the shell or
//           the docker-machine command failed
//   1       a fatal error: the error box before   a check failed (a warning
//           the log exists (FatalBox), a fatal    that says start.sh fails
//           log entry after it (start-up, Git's   counts as failed); an
//           post-install, starting the shell)     unknown option; its own
//                                                 folder not found
//   2       Ctrl+C or Ctrl+Break outside the      Ctrl+C or Ctrl+Break
//           shell's run (interrupt.h): at once,
//           without the exit action
#pragma once

namespace nomadkit::console {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitInterrupted = 2;

}  // namespace nomadkit::console
