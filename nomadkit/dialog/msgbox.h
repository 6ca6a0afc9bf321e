// The system message box.
#pragma once

#include <cstdint>
#include <string_view>

#include "nomadkit/error.h"

namespace nomadkit::dialog {

inline constexpr std::uint32_t MsgBoxBtnOk = 0;        // MB_OK
inline constexpr std::uint32_t MsgBoxIconError = 0x10;  // MB_ICONERROR

// Shows a modal box with no owner window and waits until the user closes it.
// Returns the identifier of the button pressed (1 for OK). A title or text
// holding a NUL character gives 0 and an invalid-argument error, with nothing
// shown; a box that fails to appear gives 0 and a MsgBoxError's text.
//
// On Windows user32's MessageBoxW and kernel32's GetLastError are looked up by
// name at the time of the call, both DLLs loaded from the system folder only.
// The box is drawn with Common Controls 6 (themed) where the module this code
// is linked into carries a manifest that depends on them as its RT_MANIFEST
// resource NK_COMMON_CONTROLS_MANIFEST (common_controls_manifest.h), which is
// active while the box is up; elsewhere as the process's own manifest has it.
// Where no one can see a box (elsewhere than Windows, or on a window station
// that is not visible: a service, a task run whether the user is logged on or
// not) nothing waits for a user who is not there: "[title] text" and a line
// end go to standard error and 1 is returned, as if OK had been pressed.
Result<int> MsgBox(std::string_view title, std::string_view msg, std::uint32_t flag);

// Whether anyone can see a window this process shows: on Windows, whether
// its window station is visible (as WindowStationVisible reads it); false
// elsewhere.
bool WindowStationSeen();

// Whether a box on the process's window station can be seen, from that
// station's UOI_FLAGS (WSF_VISIBLE, 1); read is false when they could not be
// read, and the box is then shown as ever.
bool WindowStationVisible(bool read, std::uint32_t station_flags);

}  // namespace nomadkit::dialog
