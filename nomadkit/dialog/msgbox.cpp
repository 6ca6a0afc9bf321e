#include "nomadkit/dialog/msgbox.h"

namespace nomadkit::dialog {

bool WindowStationVisible(bool read, std::uint32_t station_flags) {
  constexpr std::uint32_t kVisible = 1;  // WSF_VISIBLE
  return !read || (station_flags & kVisible) != 0;
}

}  // namespace nomadkit::dialog
