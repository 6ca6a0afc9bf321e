#include <windows.h>

#include "nomadkit/console/window.h"
#include "nomadkit/console/writer.h"

namespace nomadkit::console {

bool AloneOnConsole() {
  DWORD ids[2];
  return GetConsoleProcessList(ids, 2) == 1;
}

void WaitForEnter(std::string_view prompt) {
  (void)Write(Stream::kOut, prompt);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return;
  DWORD n = 0;
  if (GetFileType(in) == FILE_TYPE_CHAR) {
    // Keys pressed while the report was written do not count.
    FlushConsoleInputBuffer(in);
    wchar_t buf[64];
    ReadConsoleW(in, buf, 64, &n, nullptr);
  } else {
    char c = 0;
    while (ReadFile(in, &c, 1, &n, nullptr) && n == 1 && c != '\n') {
    }
  }
}

}  // namespace nomadkit::console
