#include <windows.h>

#include <climits>
#include <string>

#include "nomadkit/logging/stderr_out.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/write_loop.h"

namespace nomadkit::logging {

namespace {

// Pieces a console takes in one call on every version (older ones refuse
// large buffers).
constexpr std::size_t kConsoleChunk = 8192;

// UTF-16 for the console; a byte that is not valid UTF-8 shows as U+FFFD.
std::wstring ForConsole(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  const int len = static_cast<int>(bytes.size());
  int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), len, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), len, out.data(), n);
  return out;
}

Error WriteError(sys::WriteEnd end) {
  DWORD code = end == sys::WriteEnd::kStalled ? ERROR_WRITE_FAULT : GetLastError();
  return sys::PathError("write", "/dev/stderr", code);
}

}  // namespace

Error WriteStderr(std::string_view bytes) {
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return {};  // no standard error to write to

  // A console takes characters, whatever its code page: WriteConsoleW. Bytes
  // sent with WriteFile would be read in the console's code page.
  DWORD mode = 0;
  sys::WriteEnd end;
  if (GetConsoleMode(h, &mode)) {
    const std::wstring text = ForConsole(bytes);
    end = sys::WriteLoop(std::wstring_view(text), kConsoleChunk,
                         [h](const wchar_t* p, std::size_t n, std::size_t* written) {
                           // A surrogate pair is never split between two calls.
                           if (n > 1 && IS_HIGH_SURROGATE(p[n - 1])) --n;
                           DWORD put = 0;
                           BOOL ok = WriteConsoleW(h, p, static_cast<DWORD>(n), &put, nullptr);
                           *written = put;
                           return ok != 0;
                         });
  } else {
    end = sys::WriteLoop(bytes, std::size_t{1} << 30,
                         [h](const char* p, std::size_t n, std::size_t* written) {
                           DWORD put = 0;
                           BOOL ok = WriteFile(h, p, static_cast<DWORD>(n), &put, nullptr);
                           *written = put;
                           return ok != 0;
                         });
  }
  return end == sys::WriteEnd::kDone ? Error() : WriteError(end);
}

}  // namespace nomadkit::logging
