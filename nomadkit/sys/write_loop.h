// Writing all of a text through a system call that may take less than it is
// given, and whose count of what it took cannot always be trusted: on a
// console under code page 65001, Windows 7's WriteFile counts characters
// rather than bytes, and some Windows 10 builds report more than they were
// given. The loop never steps past what it asked to be written, and gives up
// on a call that keeps reporting success with nothing written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace nomadkit::sys {

enum class WriteEnd {
  kDone,     // all of the text was written
  kFailed,   // a call failed; its error code is the thread's last error
  kStalled,  // calls kept reporting success with nothing written
};

// Successive calls reporting nothing written after which the loop gives up.
inline constexpr int kMaxIdleWrites = 16;

// Calls write(first, count, &written) -> bool with at most max_chunk units at
// a time until the whole text is written. A count above what was asked is
// taken as all of it.
template <typename Unit, typename Write>
WriteEnd WriteLoop(std::basic_string_view<Unit> data, std::size_t max_chunk, Write write) {
  int idle = 0;
  while (!data.empty()) {
    const std::size_t chunk = std::min(data.size(), max_chunk);
    std::size_t written = 0;
    if (!write(data.data(), chunk, &written)) return WriteEnd::kFailed;
    if (written == 0) {
      if (++idle == kMaxIdleWrites) return WriteEnd::kStalled;
      continue;
    }
    idle = 0;
    data.remove_prefix(std::min(written, chunk));
  }
  return WriteEnd::kDone;
}

}  // namespace nomadkit::sys
