#include <windows.h>

#include <string>

#include "nomadkit/dialog/common_controls_manifest.h"
#include "nomadkit/dialog/msgbox_error.h"
#include "nomadkit/dialog/msgbox.h"
#include "nomadkit/console/writer.h"
#include "nomadkit/sys/system_library_win32.h"
#include "nomadkit/sys/wide.h"

// The linker's symbol at the start of the image this code is linked into:
// its module handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace nomadkit::dialog {

namespace {

// Whether anyone can see a window this process shows.
bool Seen(HMODULE user32) {
  using GetProcessWindowStationFn = HWINSTA(WINAPI*)();
  using GetUserObjectInformationWFn = BOOL(WINAPI*)(HANDLE, int, PVOID, DWORD, LPDWORD);
  auto station = sys::Lookup<GetProcessWindowStationFn>(user32, "GetProcessWindowStation");
  auto info = sys::Lookup<GetUserObjectInformationWFn>(user32, "GetUserObjectInformationW");
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  HWINSTA ws = station != nullptr ? station() : nullptr;
  bool read = ws != nullptr && info != nullptr &&
              info(ws, UOI_FLAGS, &flags, sizeof flags, &needed) != 0;
  return WindowStationVisible(read, flags.dwFlags);
}

// Common Controls 6 for the boxes this thread shows while it lives: the
// activation context of the Common Controls manifest of the module this code
// is linked into (its RT_MANIFEST resource NK_COMMON_CONTROLS_MANIFEST, which
// the loader never reads), active from construction to destruction. Where
// the module lacks that resource, or the context cannot be made or
// activated, boxes are drawn as the process's own context draws them,
// unthemed. Making it leaves the thread's last-error code as it was.
class CommonControlsScope {
 public:
  CommonControlsScope() {
    DWORD last_error = GetLastError();
    ACTCTXW actctx = {};
    actctx.cbSize = sizeof actctx;
    actctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    actctx.hModule = reinterpret_cast<HMODULE>(&__ImageBase);
    actctx.lpResourceName = MAKEINTRESOURCEW(NK_COMMON_CONTROLS_MANIFEST);
    context_ = CreateActCtxW(&actctx);
    active_ = context_ != INVALID_HANDLE_VALUE && ActivateActCtx(context_, &cookie_);
    SetLastError(last_error);
  }
  ~CommonControlsScope() {
    if (active_) DeactivateActCtx(0, cookie_);
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }
  CommonControlsScope(const CommonControlsScope&) = delete;
  CommonControlsScope& operator=(const CommonControlsScope&) = delete;

 private:
  HANDLE context_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
  bool active_ = false;
};

}  // namespace

bool WindowStationSeen() {
  HMODULE user32 = sys::LoadSystemLibrary(L"user32.dll");
  return user32 == nullptr || Seen(user32);
}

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
  if (!Seen(user32)) {
    // A box no one can close would hold the process for ever.
    (void)console::Write(console::Stream::kErr, "[" + std::string(title) + "] " + std::string(msg) + "\n");
    return {IDOK, {}};
  }
  auto message_box = sys::Lookup<MessageBoxWFn>(user32, "MessageBoxW");
  if (message_box == nullptr) return {0, MsgBoxError(GetLastError()).error()};

  int id = 0;
  DWORD code = 0;
  {
    CommonControlsScope themed;
    id = message_box(nullptr, wmsg.c_str(), wtitle.c_str(), flag);
    // Read the code before anything else can overwrite it.
    code = GetLastError();
  }
  if (id != 0) return {id, {}};

  HMODULE kernel32 = sys::LoadSystemLibrary(L"kernel32.dll");
  if (kernel32 != nullptr) {
    auto get_last_error = sys::Lookup<GetLastErrorFn>(kernel32, "GetLastError");
    if (get_last_error != nullptr) {
      SetLastError(code);
      code = get_last_error();
    }
  }
  return {0, MsgBoxError(code).error()};
}

}  // namespace nomadkit::dialog
