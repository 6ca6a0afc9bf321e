// The doctor's output: the report and its messages go to standard output
// through the frame's console writer, so a console shows every character of
// them, a byte that is not UTF-8 as U+FFFD, and a file or pipe gets the
// bytes (nomadkit/console/writer.h).
#pragma once

#include <string_view>

#include "nomadkit/console/writer.h"

namespace doctor {

inline void WriteOut(std::string_view text) {
  (void)nomadkit::console::Write(nomadkit::console::Stream::kOut, text);
}

}  // namespace doctor
