/*
 * Ends the process with status 2 on Ctrl+C or Ctrl+Break, and writes text to a console as UTF-16
 * but to a file or pipe as the bytes given.
 */
#include "doctor/console.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "nomadkit/sys/wide.h"

namespace doctor {
namespace {

BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(2);
  return FALSE;
}

}  // namespace

void ExitOnInterrupt() { SetConsoleCtrlHandler(OnControl, TRUE); }

bool AloneOnConsole() {
  // Two slots suffice: when more processes share the console the call returns their number without
  // filling the buffer, and 0 on failure, so 1 means this process alone.
  DWORD ids[2];
  return GetConsoleProcessList(ids, 2) == 1;
}

void WaitForEnter(std::string_view prompt) {
  WriteOut(prompt);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return;
  // Drops keys typed earlier, so an old Enter cannot end the wait.
  FlushConsoleInputBuffer(in);
  wchar_t buf[64];
  DWORD n = 0;
  if (GetFileType(in) == FILE_TYPE_CHAR) {
    ReadConsoleW(in, buf, 64, &n, nullptr);
  } else {
    char c = 0;
    while (ReadFile(in, &c, 1, &n, nullptr) && n == 1 && c != '\n') {
    }
  }
}

void WriteOut(std::string_view text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode)) {
    std::wstring wide = nomadkit::sys::Widen(text).value;
    DWORD done = 0;
    for (std::size_t at = 0; at < wide.size(); at += done) {
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
      // A write may take less than the chunk, and the loop advances by done; stopping at 0
      // prevents an endless loop.
      if (!WriteConsoleW(out, wide.data() + at, chunk, &done, nullptr) || done == 0) return;
    }
    return;
  }
  DWORD done = 0;
  for (std::size_t at = 0; at < text.size(); at += done) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 20));
    if (!WriteFile(out, text.data() + at, chunk, &done, nullptr) || done == 0) return;
  }
}

}  // namespace doctor
