#include <windows.h>

#include <climits>

#include "nomadkit/console/child_output.h"
#include "nomadkit/console/code_pages.h"
#include "nomadkit/sys/wide.h"

namespace nomadkit::console {

unsigned OemCodePage() { return GetOEMCP(); }

std::string ToCodePage(std::string_view utf8, unsigned code_page) {
  if (code_page == kUtf8CodePage || utf8.empty() || utf8.size() > INT_MAX) return std::string(utf8);
  auto [wide, err] = sys::Widen(utf8);
  if (err) return std::string(utf8);  // not UTF-8: nothing to convert
  const int len = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(code_page, 0, wide.data(), len, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string(utf8);  // a code page this system cannot write
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), len, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace nomadkit::console
