#include <windows.h>

#include <string>

#include "nomadkit/console/writer.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/utf8.h"
#include "nomadkit/sys/write_loop.h"

namespace nomadkit::console {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "a console takes UTF-16");

// Pieces a console takes in one call on every version (older ones refuse
// large buffers).
constexpr std::size_t kConsoleChunk = 8192;

sys::WriteEnd ToConsole(HANDLE h, std::string_view text) {
  const std::u16string wide = sys::LenientUtf16(text);
  const std::wstring_view chars(reinterpret_cast<const wchar_t*>(wide.data()), wide.size());
  return sys::WriteLoop(chars, kConsoleChunk, [h](const wchar_t* p, std::size_t n, std::size_t* written) {
    // A surrogate pair is never split between two calls.
    if (n > 1 && IS_HIGH_SURROGATE(p[n - 1])) --n;
    DWORD put = 0;
    BOOL ok = WriteConsoleW(h, p, static_cast<DWORD>(n), &put, nullptr);
    *written = put;
    return ok != 0;
  });
}

sys::WriteEnd ToFile(HANDLE h, std::string_view bytes) {
  return sys::WriteLoop(bytes, std::size_t{1} << 30, [h](const char* p, std::size_t n, std::size_t* written) {
    DWORD put = 0;
    BOOL ok = WriteFile(h, p, static_cast<DWORD>(n), &put, nullptr);
    *written = put;
    return ok != 0;
  });
}

}  // namespace

Error Write(Stream stream, std::string_view text) {
  HANDLE h = GetStdHandle(stream == Stream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return {};  // nowhere to write to

  // A console takes characters, whatever its code page: bytes sent with
  // WriteFile would be read in the console's code page.
  DWORD mode = 0;
  const sys::WriteEnd end = GetConsoleMode(h, &mode) ? ToConsole(h, text) : ToFile(h, text);
  if (end == sys::WriteEnd::kDone) return {};
  const DWORD code = end == sys::WriteEnd::kStalled ? ERROR_WRITE_FAULT : GetLastError();
  return sys::PathError("write", stream == Stream::kOut ? "/dev/stdout" : "/dev/stderr", code);
}

}  // namespace nomadkit::console
