// Text on its way between the programs and a console. quayshell-doctor.exe
// writing to a console and to a file when its report holds text that is not
// UTF-8 (a Latin-1 byte, as Notepad's "ANSI" saves it, in nomadinfo.json and
// quayshell.yml): the console shows the whole report, the byte as U+FFFD,
// and --json is a valid JSON document. And a secret that cmd echoes in the
// console's code page, which reaches the log as the secret it is: masked.
#include <windows.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/e2e/text.h"

namespace e2e {
namespace {

constexpr DWORD kDoctorTimeoutMs = 180000;

// nomadinfo.json and quayshell.yml as Notepad saves them in the code page
// of Western Europe: "für" with the Latin-1 byte 0xFC.
constexpr char kLatin1Info[] =
    "{\"name\": \"Docker Toolbox f\xFCr alle\", \"version\": \"19.03.1\", \"release\": \"1\",\n"
    " \"nomadkit_version\": \"1.0.0\"}\n";
constexpr char kLatin1Config[] = "# f\xFCr die Arbeit\napp:\n  machine:\n    name: f\xFCr\n";

// A console screen buffer of the test's own, wide and tall enough that no
// line of the report wraps or scrolls away, that a program can be given as
// its standard output.
class ScreenBuffer {
 public:
  static constexpr SHORT kWidth = 1000;
  static constexpr SHORT kHeight = 400;

  ScreenBuffer() {
    handle_ = Create();
    if (handle_ == INVALID_HANDLE_VALUE) {
      // No console, or (under Wine, started without one) a console that is
      // not usable: a new one of the test's own.
      FreeConsole();
      AllocConsole();
      handle_ = Create();
    }
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "no console screen buffer: error " << GetLastError();
    EXPECT_TRUE(SetConsoleScreenBufferSize(handle_, COORD{kWidth, kHeight})) << "error " << GetLastError();
  }
  ~ScreenBuffer() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  ScreenBuffer(const ScreenBuffer&) = delete;
  ScreenBuffer& operator=(const ScreenBuffer&) = delete;

  HANDLE handle() const { return handle_; }

  // The rows up to the cursor's, each without its trailing blanks, as
  // UTF-16 lines.
  std::vector<std::wstring> Lines() const {
    std::vector<std::wstring> lines;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handle_, &info)) return lines;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      DWORD n = 0;
      ReadConsoleOutputCharacterW(handle_, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &n);
      std::wstring line = row.substr(0, n);
      line.erase(line.find_last_not_of(L' ') + 1);
      lines.push_back(line);
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the cursor's row after the last line end
    return lines;
  }

 private:
  static HANDLE Create() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                     CONSOLE_TEXTMODE_BUFFER, nullptr);
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Runs the doctor of the root with standard input from NUL and standard
// output and error to out (inheritable); returns its exit status.
unsigned long RunDoctor(const Root& root, HANDLE out, const std::string& args = "") {
  std::wstring block = EnvironmentBlock(
      root, {}, {L"VBOX_", L"HTTP_PROXY", L"HTTPS_PROXY", L"NO_PROXY", L"MACHINE_", L"DOCKER_", L"DM_STANDIN_"});
  // No console flag: the doctor shares the test's console, so it is not
  // alone on it and does not wait for Enter.
  return RunToEnd(root.At("quayshell-doctor.exe"), args, root.dir(), std::move(block), out, 0, kDoctorTimeoutMs);
}

// Runs the doctor with its output into a file of the case folder; returns
// the bytes.
std::string RunDoctorToFile(const Root& root, const std::string& args, unsigned long* status) {
  const std::string path = Join(root.dir(), "doctor-out.txt");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  *status = RunDoctor(root, file, args);
  CloseHandle(file);
  return ReadFile(path);
}

// Lines of UTF-8 bytes as Windows reads them (a byte that is not UTF-8 as
// U+FFFD), without line ends.
std::vector<std::wstring> WideLines(const std::string& bytes) {
  std::vector<std::wstring> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t nl = bytes.find('\n', at);
    if (nl == std::string::npos) nl = bytes.size();
    std::string line = bytes.substr(at, nl - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::wstring wide(line.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(),
                                      static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    wide.erase(wide.find_last_not_of(L' ') + 1);
    lines.push_back(wide);
    at = nl + 1;
  }
  return lines;
}

// Numbers (free space) may differ between two runs: each run of digits reads
// as one '#'.
std::wstring WithoutNumbers(const std::wstring& line) {
  std::wstring out;
  for (wchar_t c : line) {
    if (c >= L'0' && c <= L'9') {
      if (out.empty() || out.back() != L'#') out += L'#';
    } else {
      out += c;
    }
  }
  return out;
}

bool IsUtf8(const std::string& bytes) {
  return bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                              static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

class Latin1Root : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.AddApp();
    std::filesystem::copy_file(FsPath(Program(E2E_QUAYSHELL_DOCTOR)), FsPath(root_.At("quayshell-doctor.exe")));
    root_.Info(kLatin1Info);
    root_.Config(kLatin1Config);
  }
  Root root_;
};

TEST_F(Latin1Root, TheReportArrivesWholeOnAConsole) {
  unsigned long file_status = 0;
  const std::string bytes = RunDoctorToFile(root_, "", &file_status);
  // The point of the case: the report itself holds a byte that is not UTF-8
  // (the reader's error quotes what it read).
  ASSERT_FALSE(IsUtf8(bytes)) << "the report holds no byte that is not UTF-8; give it one\n" << bytes;

  ScreenBuffer screen;
  const unsigned long status = RunDoctor(root_, screen.handle());
  EXPECT_EQ(status, file_status);
  const std::vector<std::wstring> shown = screen.Lines();
  const std::vector<std::wstring> want = WideLines(bytes);
  ASSERT_EQ(shown.size(), want.size()) << bytes;
  bool replaced = false;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(WithoutNumbers(shown[i]), WithoutNumbers(want[i])) << "line " << i + 1;
    replaced = replaced || shown[i].find(L'\xFFFD') != std::wstring::npos;
  }
  EXPECT_TRUE(replaced) << "no U+FFFD on the console";
  EXPECT_EQ(shown.front().rfind(L"quayshell-doctor ", 0), 0u);
}

TEST_F(Latin1Root, JsonIsAValidDocument) {
  unsigned long status = 0;
  const std::string out = RunDoctorToFile(root_, "--json", &status);
  EXPECT_EQ(status, 1u);  // Layout fails: nomadinfo.json cannot be read
  ASSERT_TRUE(IsUtf8(out)) << out;
  nlohmann::json doc;
  ASSERT_NO_THROW(doc = nlohmann::json::parse(out)) << out;
  EXPECT_EQ(doc.at("program"), "quayshell-doctor");
  EXPECT_EQ(doc.at("verdict"), "FAIL");
  // The byte that is not UTF-8 is in it as U+FFFD, the text around it whole.
  bool found = false;
  for (const auto& check : doc.at("checks")) {
    for (const auto& finding : check.at("findings")) {
      const std::string text = finding.at("text").get<std::string>();
      found = found || text.find("\xEF\xBF\xBD") != std::string::npos;
    }
  }
  EXPECT_TRUE(found) << out;
}

// The doctor double-clicked: a console window of its own, in which it is the
// only program, so it waits for Enter with the whole report above the
// prompt, the Latin-1 byte as U+FFFD.
TEST_F(Latin1Root, DoubleClickedItShowsTheWholeReportAndWaitsForEnter) {
  const std::string exe = root_.At("quayshell-doctor.exe");
  std::wstring cmdline = Wide("\"" + exe + "\"");
  std::wstring block = EnvironmentBlock(root_, {}, {L"VBOX_", L"DM_STANDIN_"});
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const std::wstring cwd = Wide(root_.dir());
  ASSERT_TRUE(CreateProcessW(Wide(exe).c_str(), cmdline.data(), nullptr, nullptr, FALSE,
                             CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_CONSOLE, block.data(), cwd.c_str(), &si, &pi))
      << GetLastError();
  CloseHandle(pi.hThread);
  const ULONGLONG deadline = GetTickCount64() + kDoctorTimeoutMs;
  // The doctor asks whether it is alone on its console first thing: the test
  // joins the console only once the doctor has gone further, when the
  // Docker machine check has run docker-machine.
  while (ReadFile(root_.Report()).find("[docker-machine]") == std::string::npos && GetTickCount64() < deadline) {
    if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) break;
  }

  // Then reads the console until the prompt shows (or the doctor ends
  // without one), and presses Enter until the doctor ends: a key pressed
  // before the doctor reads is flushed away.
  FreeConsole();
  std::wstring screen;
  bool prompted = false;
  while (GetTickCount64() < deadline) {
    if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) break;
    if (!AttachConsole(pi.dwProcessId)) continue;
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!prompted && out != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(out, &info)) {
      screen.clear();
      std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
      for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD n = 0;
        ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &n);
        screen += row.substr(0, n) + L"\n";
      }
      prompted = screen.find(L"Press Enter to close this window.") != std::wstring::npos;
    }
    if (prompted) {
      HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
      INPUT_RECORD keys[2] = {};
      for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
      }
      DWORD written = 0;
      WriteConsoleInputW(in, keys, 2, &written);
      CloseHandle(in);
    }
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    FreeConsole();
    if (prompted) WaitForSingleObject(pi.hProcess, 1000);
  }
  const bool ended = WaitForSingleObject(pi.hProcess, kDoctorTimeoutMs) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(pi.hProcess, 99);
  DWORD status = 0;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  ASSERT_TRUE(prompted) << "no prompt on the doctor's console";
  EXPECT_TRUE(ended) << "the doctor did not end after Enter";
  EXPECT_EQ(status, 1u);  // Layout fails: nomadinfo.json cannot be read
  std::string shown(screen.size(), '?');  // ASCII for the failure message
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] < 0x80) shown[i] = static_cast<char>(screen[i]);
  }
  EXPECT_EQ(screen.rfind(L"quayshell-doctor ", 0), 0u) << shown;
  for (const wchar_t* text : {L"  FAIL  Layout ", L"Configuration", L"Root folder", L"VirtualBox", L"Proxy",
                              L"Docker machine", L" problem", L"fix: "}) {
    EXPECT_NE(screen.find(text), std::wstring::npos) << shown;
  }
  EXPECT_NE(screen.find(L'\xFFFD'), std::wstring::npos) << shown;
}

// Git's post-install script fails after cmd echoed a secret with a letter
// beyond ASCII: cmd writes it in the console's code page, the launcher reads
// it in that code page, and the log's mask finds it.
TEST(ChildOutputE2e, ASecretCmdEchoesInTheConsoleCodePageIsMasked) {
  Root root;
  root.AddApp();
  root.AddPostInstall(1, std::nullopt, {}, "%DB_PASSWORD%");
  root.Config("common:\n  env:\n    DB_PASSWORD: P\xC3\xA4sswort-2019\n");  // Pässwort-2019
  // A console of its own, whose code page cmd writes in, as a user's window.
  Outcome out = RunLauncher(root, {.console_flags = CREATE_NEW_CONSOLE});
  EXPECT_EQ(out.status, 1u) << out.Describe();
  const std::string log = ReadFile(root.At("log\\quayshell.log"));
  const LogEntry* fatal = out.Find("FTL", "Cannot initialize git");
  ASSERT_NE(fatal, nullptr) << out.Describe();
  EXPECT_NE(fatal->error.find("xxxxx"), std::string::npos) << log;
  for (const char* leak : {"sswort", "\xEF\xBF\xBD"}) {
    EXPECT_EQ(log.find(leak), std::string::npos) << leak << "\n" << log;
  }
}

}  // namespace
}  // namespace e2e
