#include <windows.h>

#include <climits>

#include "nomadkit/console/child_output.h"
#include "nomadkit/sys/utf8.h"
#include "nomadkit/sys/wide.h"

namespace nomadkit::console {

unsigned ChildCodePage() {
  const UINT cp = GetConsoleOutputCP();  // 0 without a console
  return cp != 0 ? cp : GetOEMCP();
}

unsigned AnsiCodePage() { return GetACP(); }

namespace detail {

std::string FromCodePage(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) return {};
  if (bytes.size() > INT_MAX) return sys::LenientUtf8(bytes);
  const int len = static_cast<int>(bytes.size());
  // No MB_ERR_INVALID_CHARS: a byte the code page leaves undefined becomes
  // the system's default character rather than failing the whole text.
  const int n = MultiByteToWideChar(code_page, 0, bytes.data(), len, nullptr, 0);
  if (n <= 0) return sys::LenientUtf8(bytes);  // a code page this system cannot read
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), len, wide.data(), n);
  return sys::Narrow(wide);
}

}  // namespace detail
}  // namespace nomadkit::console
