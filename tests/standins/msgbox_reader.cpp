#include "tests/standins/msgbox_reader.h"

#include <windows.h>

#include <set>

#include "tests/standins/report.h"

namespace standin {

namespace {

constexpr int kMessageControlId = 0xFFFF;

std::wstring WindowText(HWND hwnd) {
  if (hwnd == nullptr) return {};
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

struct Scan {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK OnWindow(HWND hwnd, LPARAM param) {
  auto* scan = reinterpret_cast<Scan*>(param);
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == scan->pid) scan->found.push_back(hwnd);
  return TRUE;
}

}  // namespace

std::vector<Box> WatchBoxes(unsigned long pid, const std::atomic<bool>& stop,
                            const std::function<void(const Box&)>& on_box) {
  std::vector<Box> boxes;
  std::set<HWND> seen;
  while (!stop.load()) {
    Scan scan{pid, {}};
    EnumWindows(OnWindow, reinterpret_cast<LPARAM>(&scan));
    for (HWND hwnd : scan.found) {
      if (seen.insert(hwnd).second) {
        boxes.push_back(
            {Utf8(WindowText(hwnd)), Utf8(WindowText(GetDlgItem(hwnd, kMessageControlId)))});
        if (on_box) on_box(boxes.back());
      }
      // Pressed again on every scan while the box stays up.
      HWND ok = GetDlgItem(hwnd, IDOK);
      PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    }
    Sleep(50);
  }
  return boxes;
}

}  // namespace standin
