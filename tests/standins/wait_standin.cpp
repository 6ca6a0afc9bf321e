// Stands in for a step that takes its time, such as the work Git's
// post-install script does: reports that it runs (an empty [wait] block), then
// waits until the file named by WAIT_STANDIN_FOR exists (at most 5 minutes).
#include <windows.h>

#include <string>

#include "tests/standins/report.h"

int main() {
  standin::Report("wait").Write();
  std::wstring wait_for = standin::Env(L"WAIT_STANDIN_FOR");
  for (int i = 0; !wait_for.empty() && i < 6000 &&
                  GetFileAttributesW(wait_for.c_str()) == INVALID_FILE_ATTRIBUTES;
       ++i) {
    Sleep(50);
  }
  return 0;
}
