#include "nomadkit/sys/wide.h"

#include <windows.h>

#include <iterator>

namespace nomadkit::sys {

Result<std::wstring> Widen(std::string_view utf8) {
  if (utf8.find('\0') != std::string_view::npos) {
    return {{}, Error("invalid argument: text holds a NUL character", ErrorKind::kInvalidArgument)};
  }
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                              static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) {
    return {{}, Error("invalid argument: text is not valid UTF-8", ErrorKind::kInvalidArgument)};
  }
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      out.data(), n);
  return {std::move(out), {}};
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr,
                              0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n,
                        nullptr, nullptr);
  }
  return out;
}

std::wstring WideDecimal(std::uint64_t n) {
  wchar_t digits[20];
  std::size_t at = std::size(digits);
  do {
    digits[--at] = static_cast<wchar_t>(L'0' + n % 10);
    n /= 10;
  } while (n != 0);
  return std::wstring(digits + at, std::size(digits) - at);
}

}  // namespace nomadkit::sys
