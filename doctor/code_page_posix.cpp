#include "doctor/code_page.h"

namespace doctor {

// Paths here are UTF-8 throughout.
Tristate FitsAnsiCodePage(std::string_view) { return Tristate::kYes; }

}  // namespace doctor
