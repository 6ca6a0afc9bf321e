#include "nomadkit/console/child_output.h"

#include <utility>

#include "nomadkit/sys/utf8.h"

namespace nomadkit::console {

std::string ChildOutputText(std::string bytes, unsigned code_page) {
  // Valid UTF-8 is kept without a copy: most output is ASCII, and an output
  // may be hundreds of megabytes.
  if (sys::IsValidUtf8(bytes)) return bytes;
  if (code_page == kUtf8CodePage) return sys::LenientUtf8(bytes);
  return detail::FromCodePage(bytes, code_page);
}

std::string ChildOutputText(std::string bytes) { return ChildOutputText(std::move(bytes), ChildCodePage()); }

}  // namespace nomadkit::console
