#include "nomadkit/console/child_output.h"
#include "nomadkit/sys/utf8.h"

namespace nomadkit::console {

unsigned ChildCodePage() { return kUtf8CodePage; }

unsigned AnsiCodePage() { return kUtf8CodePage; }

namespace detail {

// Programs here write UTF-8.
std::string FromCodePage(std::string_view bytes, unsigned) { return sys::LenientUtf8(bytes); }

}  // namespace detail
}  // namespace nomadkit::console
