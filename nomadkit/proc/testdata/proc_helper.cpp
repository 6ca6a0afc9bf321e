// A small program the proc tests run. Its arguments are verbs, done in order:
//   out TEXT   write TEXT to standard output (\n \r \t \\ and \xHH decoded)
//   err TEXT   the same on standard error
//   bigout N   write N bytes to standard output
//   bigerr N   write N bytes to standard error
//   stdin      read standard input to its end, then write "stdin:<bytes>"
//   cwd        write the current folder
//   self       write the program's own path
//   argv0      write the program name as the command line gives it
//   handle N   write "open" or "closed": whether handle (descriptor) N is open
//   args ...   write each remaining argument as "<arg>" on a line of its own
//   exit N     end with exit code N (all 32 bits on Windows)
//   sleep MS   wait MS milliseconds
//   spawn MS   start a copy of this program that sleeps MS milliseconds with
//              this one's standard handles, without waiting for it, and
//              write its process ID
//   flood MS   write to standard error without pause for MS milliseconds
//   spawnflood MS  the same as spawn, the copy flooding instead of sleeping
// Arguments are taken the standard way (CommandLineToArgvW on Windows) and
// written as UTF-8; output is written unconverted.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <unistd.h>
#include <climits>
#endif

namespace {

#ifdef _WIN32
std::string ToUtf8(const wchar_t* s, int len) {
  int n = WideCharToMultiByte(CP_UTF8, 0, s, len, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s, len, out.data(), n, nullptr, nullptr);
  return out;
}

std::vector<std::string> Args(int, char**) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(ToUtf8(argv[i], lstrlenW(argv[i])));
  LocalFree(argv);
  return args;
}

void Write(int fd, const std::string& data) {
  HANDLE h = GetStdHandle(fd == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  size_t done = 0;
  while (done < data.size()) {
    DWORD n = 0;
    DWORD chunk = static_cast<DWORD>(data.size() - done > 65536 ? 65536 : data.size() - done);
    if (!WriteFile(h, data.data() + done, chunk, &n, nullptr)) ExitProcess(101);
    done += n;
  }
}

size_t ReadAllStdin() {
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  size_t total = 0;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) total += n;
  return total;
}

std::string Cwd() {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = GetCurrentDirectoryW(MAX_PATH * 4, buf);
  return ToUtf8(buf, static_cast<int>(n));
}

std::string Self() {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH * 4);
  return ToUtf8(buf, static_cast<int>(n));
}

bool HandleOpen(unsigned long long value) {
  DWORD flags = 0;
  return GetHandleInformation(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value)), &flags) != 0;
}

[[noreturn]] void Exit(std::uint32_t code) { ExitProcess(code); }

unsigned long Spawn(const std::string& verb, const std::string& ms) {
  wchar_t self[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  std::wstring line = L"\"" + std::wstring(self, n) + L"\" " + std::wstring(verb.begin(), verb.end()) +
                      L" " + std::wstring(ms.begin(), ms.end());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    ExitProcess(102);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return pi.dwProcessId;
}
#else
std::vector<std::string> Args(int argc, char** argv) { return {argv, argv + argc}; }

void Write(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) _exit(101);
    done += static_cast<size_t>(n);
  }
}

size_t ReadAllStdin() {
  size_t total = 0;
  char buf[4096];
  ssize_t n;
  while ((n = read(0, buf, sizeof buf)) > 0) total += static_cast<size_t>(n);
  return total;
}

std::string Cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : "";
}

std::string Self() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

bool HandleOpen(unsigned long long value) { return fcntl(static_cast<int>(value), F_GETFD) != -1; }

[[noreturn]] void Exit(std::uint32_t code) { _exit(static_cast<int>(code)); }

unsigned long Spawn(const std::string& verb, const std::string& ms) {
  const std::string self = Self();
  pid_t pid = fork();
  if (pid < 0) _exit(102);
  if (pid == 0) {
    execl(self.c_str(), self.c_str(), verb.c_str(), ms.c_str(), static_cast<char*>(nullptr));
    _exit(102);
  }
  return static_cast<unsigned long>(pid);
}
#endif

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c == 't') out += '\t';
    else if (c == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else out += c;
  }
  return out;
}

std::string Bytes(size_t n) {
  std::string data(n, 'x');
  for (size_t i = 99; i < n; i += 100) data[i] = '\n';
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = Args(argc, argv);
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& verb = args[i];
    const std::string operand = i + 1 < args.size() ? args[i + 1] : "";
    if (verb == "out" || verb == "err") {
      Write(verb == "out" ? 1 : 2, Unescape(operand));
      ++i;
    } else if (verb == "bigout" || verb == "bigerr") {
      Write(verb == "bigout" ? 1 : 2, Bytes(std::strtoull(operand.c_str(), nullptr, 10)));
      ++i;
    } else if (verb == "stdin") {
      Write(1, "stdin:" + std::to_string(ReadAllStdin()));
    } else if (verb == "cwd") {
      Write(1, Cwd());
    } else if (verb == "self") {
      Write(1, Self());
    } else if (verb == "handle") {
      Write(1, HandleOpen(std::strtoull(operand.c_str(), nullptr, 10)) ? "open" : "closed");
      ++i;
    } else if (verb == "argv0") {
      Write(1, args[0]);
    } else if (verb == "args") {
      for (++i; i < args.size(); ++i) Write(1, "<" + args[i] + ">\n");
    } else if (verb == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::strtoull(operand.c_str(), nullptr, 10)));
      ++i;
    } else if (verb == "spawn" || verb == "spawnflood") {
      Write(1, std::to_string(Spawn(verb == "spawn" ? "sleep" : "flood", operand)));
      ++i;
    } else if (verb == "flood") {
      const auto end = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(std::strtoull(operand.c_str(), nullptr, 10));
      const std::string chunk = Bytes(64 * 1024);
      while (std::chrono::steady_clock::now() < end) Write(2, chunk);
      ++i;
    } else if (verb == "exit") {
      Exit(static_cast<std::uint32_t>(std::strtoul(operand.c_str(), nullptr, 10)));
    } else {
      Write(2, "proc_helper: unknown verb " + verb + "\n");
      Exit(100);
    }
  }
  return 0;
}
