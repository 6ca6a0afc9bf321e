#include "nomadkit/console/child_output.h"
#include "nomadkit/console/code_pages.h"

namespace nomadkit::console {

unsigned OemCodePage() { return kUtf8CodePage; }

std::string ToCodePage(std::string_view utf8, unsigned) { return std::string(utf8); }

}  // namespace nomadkit::console
