#include <windows.h>

#include "nomadkit/dialog/msgbox_error.h"
#include "nomadkit/dialog/msgbox.h"
#include "nomadkit/sys/system_library_win32.h"
#include "nomadkit/sys/wide.h"

namespace nomadkit::dialog {

Result<int> MsgBox(std::string_view title, std::string_view msg, std::uint32_t flag) {
  auto [wtitle, terr] = sys::Widen(title);
  if (terr) return {0, terr};
  auto [wmsg, merr] = sys::Widen(msg);
  if (merr) return {0, merr};

  using MessageBoxWFn = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
  using GetLastErrorFn = DWORD(WINAPI*)();

  // From the system folder only: never a user32.dll planted beside the program.
  HMODULE user32 = sys::LoadSystemLibrary(L"user32.dll");
  if (user32 == nullptr) return {0, MsgBoxError(GetLastError()).error()};
  auto message_box =
      reinterpret_cast<MessageBoxWFn>(reinterpret_cast<void*>(GetProcAddress(user32, "MessageBoxW")));
  if (message_box == nullptr) return {0, MsgBoxError(GetLastError()).error()};

  int id = message_box(nullptr, wmsg.c_str(), wtitle.c_str(), flag);
  // Read the code before anything else can overwrite it.
  DWORD code = GetLastError();
  if (id != 0) return {id, {}};

  HMODULE kernel32 = sys::LoadSystemLibrary(L"kernel32.dll");
  if (kernel32 != nullptr) {
    auto get_last_error = reinterpret_cast<GetLastErrorFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "GetLastError")));
    if (get_last_error != nullptr) {
      SetLastError(code);
      code = get_last_error();
    }
  }
  return {0, MsgBoxError(code).error()};
}

}  // namespace nomadkit::dialog
