// Whether a text can be written in the system's ANSI code page: programs
// that convert their paths to it (docker-machine's Windows calls through
// the C library, VBoxManage's output) lose every character it lacks.
#pragma once

#include <string_view>

#include "doctor/cpu.h"

namespace doctor {

// kNo when some character of the UTF-8 text has no place in the ANSI code
// page (nor a stand-in Windows would choose for it); kYes otherwise, and on
// systems without code pages.
Tristate FitsAnsiCodePage(std::string_view utf8);

}  // namespace doctor
