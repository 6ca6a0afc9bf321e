// What Explorer, Task Manager and the loader read from quayshell.exe and
// quayshell-doctor.exe without running them: the version resource, the
// manifests and the icon, checked against the version the build was made
// with; and the Common Controls the launcher's error box is drawn with.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "nomadkit/dialog/common_controls_manifest.h"
#include "tests/e2e/fixture.h"
#include "tests/e2e/text.h"
#include "tests/standins/msgbox_reader.h"
#include "tests/standins/report.h"

namespace e2e {
namespace {

// The version in the four 16-bit parts of VS_FIXEDFILEINFO: "1.2.3" -> 1,2,3,0.
std::vector<unsigned> Parts(const std::string& version) {
  std::vector<unsigned> parts;
  std::size_t start = 0;
  // The bound is <= so that the last part, which has no dot after it, is still read: for "1.2.3"
  // start goes 0, 2, 4 and then 6, past the size of 5. A part that is not a number makes
  // std::stoul throw.
  while (start <= version.size()) {
    std::size_t dot = version.find('.', start);
    if (dot == std::string::npos) dot = version.size();
    parts.push_back(static_cast<unsigned>(std::stoul(version.substr(start, dot - start))));
    start = dot + 1;
  }
  // Missing parts become 0, and parts after the fourth are cut off, so callers can index 0 to 3.
  parts.resize(4, 0);
  return parts;
}

// Holds a copy of a program's version resource. VerQueryValueW hands out pointers into data_, so
// what Fixed() returns lives only as long as this object, while Text() returns its own copy. Check
// present() before the other two, since they query the buffer as it is.
class VersionInfo {
 public:
  explicit VersionInfo(const std::string& exe) {
    std::wstring path = Wide(exe);
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    if (size == 0) return;
    data_.resize(size);
    // A failed read must not leave a zero-filled buffer behind, because present() judges by
    // emptiness alone.
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data_.data())) data_.clear();
  }
  bool present() const { return !data_.empty(); }

  const VS_FIXEDFILEINFO* Fixed() const {
    void* p = nullptr;
    UINT len = 0;
    // The path "\\" names the root block, where VS_FIXEDFILEINFO is kept. The length check keeps
    // callers from reading fields beyond a shorter block.
    if (!VerQueryValueW(data_.data(), L"\\", &p, &len) || len < sizeof(VS_FIXEDFILEINFO)) return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(p);
  }

  // A text of the US English, Unicode block; "<missing>" when absent.
  std::string Text(const std::wstring& name) const {
    void* p = nullptr;
    UINT len = 0;
    std::wstring key = L"\\StringFileInfo\\040904B0\\" + name;
    if (!VerQueryValueW(data_.data(), key.c_str(), &p, &len)) return "<missing>";
    // For a string value the length is in characters and may count the terminating null. Nulls
    // left at the end would make the text differ from the expected one, so they are dropped before
    // the conversion.
    std::wstring text(static_cast<const wchar_t*>(p), len);
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return standin::Utf8(text);
  }

 private:
  std::vector<unsigned char> data_;
};

// The program's resources, mapped without running it.
class Resources {
 public:
  explicit Resources(const std::string& exe)
      : module_(LoadLibraryExW(Wide(exe).c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~Resources() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // A copy would free the same module a second time.
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // Null when the load failed. Tests assert on it first, because FindResourceW takes a null module
  // to mean the running test program and would search that one's resources instead.
  HMODULE module() const { return module_; }

  // The bytes of one resource; empty when it is missing.
  std::string Bytes(LPCWSTR type, LPCWSTR name) const {
    // FindResourceW wants the name before the type, the reverse of this method's parameters.
    HRSRC info = FindResourceW(module_, name, type);
    if (info == nullptr) return {};
    HGLOBAL loaded = LoadResource(module_, info);
    const void* p = loaded == nullptr ? nullptr : LockResource(loaded);
    if (p == nullptr) return {};
    // The bytes are copied, so the string stays valid after FreeLibrary. The explicit size keeps
    // embedded zero bytes, which icon data has.
    return std::string(static_cast<const char*>(p), SizeofResource(module_, info));
  }

 private:
  HMODULE module_;
};

#pragma pack(push, 2)
// The packing matters: the fields add up to 14 bytes, with id at offset 12. Under default
// alignment the DWORD would round the struct up to 16, and every entry after the first would be
// read from the wrong place.
struct GroupIconEntry {  // GRPICONDIRENTRY
  BYTE width;            // 0 stands for 256
  BYTE height;
  BYTE colors;
  BYTE reserved;
  WORD planes;
  WORD bit_count;
  DWORD bytes;
  WORD id;  // the RT_ICON resource
};
// Takes 6 bytes; the entries follow it directly, count of them.
struct GroupIconHeader {  // GRPICONDIR without its entries
  WORD reserved;
  WORD type;  // 1: icons
  WORD count;
};
#pragma pack(pop)

// The project's programs: each carries the same kind of resources under its
// own name; one that shows message boxes also the Common Controls manifest.
struct Product {
  const char* name;
  const char* description;
  const char* build_path;
  bool message_boxes;
};
constexpr Product kPrograms[] = {
    {"quayshell", "Docker Toolbox portable launcher", E2E_QUAYSHELL, true},
    {"quayshell-doctor", "Docker Toolbox portable: check-up", E2E_QUAYSHELL_DOCTOR, false},
};

// The manifest the loader reads at every start, and the one the message box
// activates.
const LPCWSTR kProcessManifest = MAKEINTRESOURCEW(1);
const LPCWSTR kCommonControlsManifest = MAKEINTRESOURCEW(NK_COMMON_CONTROLS_MANIFEST);
constexpr char kCommonControls6[] = "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"";

// Each test runs one of these for every program (ASSERT_* end only the one).
void CheckVersionResource(const Product& program);
void CheckManifest(const Product& program);
void CheckLoaderSettings(const Product& program);
void CheckIcon(const Product& program);

TEST(ResourcesE2e, VersionResourceCarriesTheBuildsVersion) {
  for (const Product& program : kPrograms) {
    SCOPED_TRACE(program.name);
    CheckVersionResource(program);
  }
}

void CheckVersionResource(const Product& program) {
  VersionInfo info(Program(program.build_path));
  // Has to stop here on failure: the queries below need a filled buffer.
  ASSERT_TRUE(info.present()) << "no version resource";

  const VS_FIXEDFILEINFO* fixed = info.Fixed();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  std::vector<unsigned> v = Parts(E2E_VERSION);
  // Each DWORD packs two parts, the earlier one in the high half: "1.2.3" gives 0x00010002 for MS
  // and 0x00030000 for LS.
  EXPECT_EQ(fixed->dwFileVersionMS, (v[0] << 16) | v[1]);
  EXPECT_EQ(fixed->dwFileVersionLS, (v[2] << 16) | v[3]);
  EXPECT_EQ(fixed->dwProductVersionMS, (v[0] << 16) | v[1]);
  EXPECT_EQ(fixed->dwProductVersionLS, (v[2] << 16) | v[3]);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  // The mask tells which flag bits are valid; bits outside it are ignored.
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug or pre-release flag";

  EXPECT_EQ(info.Text(L"FileVersion"), E2E_VERSION);
  EXPECT_EQ(info.Text(L"ProductVersion"), E2E_VERSION);
  EXPECT_EQ(info.Text(L"OriginalFilename"), std::string(program.name) + ".exe");
  EXPECT_EQ(info.Text(L"InternalName"), program.name);
  EXPECT_EQ(info.Text(L"ProductName"), "quayshell");
  EXPECT_EQ(info.Text(L"FileDescription"), program.description);
  EXPECT_EQ(info.Text(L"LegalCopyright"), "Copyright (c) 2026 the quayshell contributors");
  EXPECT_EQ(info.Text(L"CompanyName"), "the quayshell contributors");
}

TEST(ResourcesE2e, ManifestRunsAsInvokerWithLongPaths) {
  for (const Product& program : kPrograms) {
    SCOPED_TRACE(program.name);
    CheckManifest(program);
  }
}

void CheckManifest(const Product& program) {
  Resources res(Program(program.build_path));
  ASSERT_NE(res.module(), nullptr);
  std::string manifest = res.Bytes(RT_MANIFEST, kProcessManifest);
  ASSERT_FALSE(manifest.empty()) << "no manifest as resource 1";

  for (const char* part : {
           "level=\"asInvoker\"",
           "uiAccess=\"false\"",
           ">true</longPathAware>",
           ">PerMonitorV2, PerMonitor</dpiAwareness>",
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
       }) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part << " not in\n" << manifest;
  }
  std::string identity = "name=\"" + std::string(program.name) + "\" version=\"" + std::string(E2E_VERSION) + ".0\"";
  EXPECT_NE(manifest.find(identity), std::string::npos) << manifest;
  EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos);
  // Nothing for the loader to resolve at start: no dependency, and no other
  // manifest among the numbers it reserves (2 it reads for the imports).
  EXPECT_EQ(manifest.find("<dependency"), std::string::npos) << manifest;
  for (WORD reserved = 2; reserved <= 16; ++reserved) {
    EXPECT_TRUE(res.Bytes(RT_MANIFEST, MAKEINTRESOURCEW(reserved)).empty()) << "a manifest as resource " << reserved;
  }

  std::string controls = res.Bytes(RT_MANIFEST, kCommonControlsManifest);
  if (!program.message_boxes) {
    EXPECT_TRUE(controls.empty()) << "a program without message boxes carries\n" << controls;
    return;
  }
  EXPECT_NE(controls.find(kCommonControls6), std::string::npos) << "Common Controls manifest:\n" << controls;
  EXPECT_NE(controls.find(identity), std::string::npos) << controls;
}

// The loader's own reading of a manifest: an activation context made from it
// (which fails on a malformed manifest or a dependency that cannot be
// resolved) and the settings the system takes from it.
class ActivationContext {
 public:
  ActivationContext(const std::wstring& exe, LPCWSTR resource) {
    ACTCTXW actctx = {};
    actctx.cbSize = sizeof actctx;
    actctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    actctx.lpSource = exe.c_str();
    actctx.lpResourceName = resource;
    handle_ = CreateActCtxW(&actctx);
    error_ = GetLastError();
  }
  ~ActivationContext() {
    if (made()) ReleaseActCtx(handle_);
  }
  ActivationContext(const ActivationContext&) = delete;
  ActivationContext& operator=(const ActivationContext&) = delete;

  bool made() const { return handle_ != INVALID_HANDLE_VALUE; }
  DWORD error() const { return error_; }
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
  DWORD error_;
};

// The loader's own reading of the manifest: an activation context made from
// it (which fails on a malformed manifest or a dependency that cannot be
// resolved) and the settings the system takes from it.
std::string Setting(HANDLE context, const wchar_t* ns, const wchar_t* name) {
  // A value that does not fit into the 256 characters makes the query fail and so reads as
  // "<missing>", the same as an absent setting.
  wchar_t buf[256] = {};
  SIZE_T written = 0;
  if (!QueryActCtxSettingsW(0, context, ns, name, buf, std::size(buf), &written)) return "<missing>";
  return standin::Utf8(buf);
}

TEST(ResourcesE2e, LoaderReadsTheManifestsSettings) {
  for (const Product& program : kPrograms) {
    SCOPED_TRACE(program.name);
    CheckLoaderSettings(program);
  }
}

void CheckLoaderSettings(const Product& program) {
  std::wstring exe = Wide(Program(program.build_path));
  ActivationContext process(exe, kProcessManifest);
  ASSERT_TRUE(process.made()) << "error " << process.error();

  const wchar_t* ws2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
  const wchar_t* ws2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
  EXPECT_EQ(Setting(process.handle(), ws2005, L"dpiAware"), "true/pm");
  EXPECT_EQ(Setting(process.handle(), ws2016, L"dpiAwareness"), "PerMonitorV2, PerMonitor");
  EXPECT_EQ(Setting(process.handle(), ws2016, L"longPathAware"), "true");

  // The system resolves the Common Controls 6 assembly the box depends on.
  if (program.message_boxes) {
    ActivationContext controls(exe, kCommonControlsManifest);
    EXPECT_TRUE(controls.made()) << "Common Controls manifest: error " << controls.error();
  }
}

TEST(ResourcesE2e, IconGroupHoldsFourSizesThatLoad) {
  for (const Product& program : kPrograms) {
    SCOPED_TRACE(program.name);
    CheckIcon(program);
  }
}

void CheckIcon(const Product& program) {
  Resources res(Program(program.build_path));
  ASSERT_NE(res.module(), nullptr);
  std::string group = res.Bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
  ASSERT_GE(group.size(), sizeof(GroupIconHeader)) << "no icon group 1";

  GroupIconHeader header;
  std::memcpy(&header, group.data(), sizeof header);
  EXPECT_EQ(header.type, 1);
  // Four entries make 6 + 4 * 14 = 62 bytes. The exact match also guards the loop below, which
  // copies entries by offset without further bounds checks.
  ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(GroupIconEntry));
  std::vector<int> sizes;
  for (WORD i = 0; i < header.count; ++i) {
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
    // A BYTE cannot hold 256, so the format writes 0 for it.
    int size = entry.width == 0 ? 256 : entry.width;
    sizes.push_back(size);
    EXPECT_EQ(entry.width, entry.height);
    std::string image = res.Bytes(RT_ICON, MAKEINTRESOURCEW(entry.id));
    // The group entry and the RT_ICON resource it names state the size separately; a difference
    // means the id leads to the wrong image or the directory is out of step.
    EXPECT_EQ(image.size(), entry.bytes) << size << " px";
    // The system can make an icon of it.
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()),
                                          static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                          size, size, LR_DEFAULTCOLOR);
    EXPECT_NE(icon, nullptr) << size << " px";
    if (icon != nullptr) DestroyIcon(icon);
  }
  // The order inside the group does not matter, but a missing, extra or doubled size fails the
  // comparison.
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
}

// The path of the module named name (any letter case) in process pid; none
// when it is not loaded.
std::optional<std::string> LoadedModule(DWORD pid, const std::wstring& name) {
  HANDLE snapshot = INVALID_HANDLE_VALUE;
  // The snapshot can fail while the process is loading a module: taken again.
  for (int i = 0; i < 20 && snapshot == INVALID_HANDLE_VALUE; ++i) {
    snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE) Sleep(50);
  }
  if (snapshot == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "no module snapshot: error " << GetLastError();
    return std::nullopt;
  }
  std::optional<std::string> path;
  MODULEENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32FirstW(snapshot, &entry); more && !path; more = Module32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szModule, name.c_str()) == 0) path = standin::Utf8(entry.szExePath);
  }
  CloseHandle(snapshot);
  return path;
}

// The launcher's error box is drawn with Common Controls 6: while it is up,
// the launcher has comctl32.dll of version 6 loaded, which only the
// activation context of its Common Controls manifest gives it (without one,
// user32 draws the box with controls of its own).
TEST(ResourcesE2e, ErrorBoxIsDrawnWithCommonControls6) {
  Root root;
  root.Info(std::nullopt);  // start-up fails: one error box
  std::string exe = root.At("quayshell.exe");
  std::wstring cmdline = Wide("\"" + exe + "\"");
  std::wstring env = EnvironmentBlock(root, {}, {});
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessW(Wide(exe).c_str(), cmdline.data(), nullptr, nullptr, FALSE,
                             CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, env.data(),
                             Wide(root.dir()).c_str(), &si, &pi))
      << "error " << GetLastError();
  CloseHandle(pi.hThread);

  // The box reader looks at the modules when it first sees the box, before
  // it presses OK.
  std::atomic<bool> stop{false};
  std::optional<std::string> comctl32;
  std::vector<standin::Box> boxes;
  std::thread reader([&] {
    boxes = standin::WatchBoxes(pi.dwProcessId, stop, [&](const standin::Box&) {
      if (!comctl32) comctl32 = LoadedModule(pi.dwProcessId, L"comctl32.dll");
    });
  });
  if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "quayshell.exe did not end; stopped it";
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, INFINITE);
  }
  stop = true;
  reader.join();
  CloseHandle(pi.hProcess);

  ASSERT_FALSE(boxes.empty()) << "no error box";
  ASSERT_TRUE(comctl32.has_value()) << "no comctl32.dll loaded while the box was up";
  // Version 6 is the one in the assembly's side-by-side folder
  // (amd64_microsoft.windows.common-controls_6595b64144ccf1df_6.0.*); the
  // system folder's is version 5.
  std::string folder = *comctl32;
  CharLowerBuffA(folder.data(), static_cast<DWORD>(folder.size()));
  EXPECT_NE(folder.find("\\winsxs\\amd64_microsoft.windows.common-controls_6595b64144ccf1df_6."), std::string::npos)
      << *comctl32;
}

}  // namespace
}  // namespace e2e
