/*
 * Has WideCharToMultiByte measure a trial conversion to the ANSI code page and report whether a
 * character was lost.
 */
#include <windows.h>

#include <climits>

#include "doctor/code_page.h"
#include "nomadkit/sys/wide.h"

namespace doctor {

Tristate FitsAnsiCodePage(std::string_view utf8) {
  // With UTF-8 as code page the call below refuses the lost flag, and no character lacks a place.
  if (GetACP() == CP_UTF8) return Tristate::kYes;
  auto [wide, err] = nomadkit::sys::Widen(utf8);
  if (err) return Tristate::kUnknown;
  if (wide.empty() || wide.size() > INT_MAX) return Tristate::kYes;
  BOOL lost = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, &lost);
  if (n <= 0) return Tristate::kUnknown;
  return lost ? Tristate::kNo : Tristate::kYes;
}

}  // namespace doctor
