#include "tests/e2e/fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "tests/e2e/text.h"
#include "tests/standins/report.h"

namespace e2e {

std::string BoxText(const std::string& message) { return "An error has occurred.\n\n" + message; }

// Returns the program's exit code, or 99 with a recorded test failure if it cannot start or has to
// be stopped. The caller keeps ownership of out, which receives both output and error.
unsigned long RunToEnd(const std::string& program, const std::string& args, const std::string& cwd,
                       std::wstring env, void* out, unsigned long flags, unsigned long limit_ms) {
  // The program path is quoted so that blanks in it do not split it; args goes in as it is, so the
  // caller quotes it. The string must be writable, because CreateProcessW may change the command
  // line in place.
  std::wstring cmdline = Wide("\"" + program + "\"" + (args.empty() ? "" : " " + args));
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // With NUL as standard input, a program that reads gets end of file at once instead of waiting
  // for a key.
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);
  // The program inherits these two handles alone, not the test program's
  // own output (a file of the test bundle's runner), and it runs in a job
  // that ends whatever it leaves running (docker-machine's driver plugin)
  // once it has ended: nothing it started outlives it holding a file.
  HANDLE inherited[] = {input, out};
  SIZE_T size = 0;
  // This first call is expected to fail: with no list given it only stores the needed byte count
  // in size, which the buffer below is made from.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = input;
  si.StartupInfo.hStdOutput = out;
  si.StartupInfo.hStdError = out;
  // Suspended, so that the process joins the job before its first instruction; a child it started
  // earlier would be outside the job.
  DWORD create_flags = CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED | flags;
  // A console pseudo-handle (Windows 7: the two low bits set) cannot be
  // listed; the program then inherits every inheritable handle.
  auto pseudo = [](HANDLE h) { return (reinterpret_cast<std::uintptr_t>(h) & 3) == 3; };
  // Real handles are multiples of four (0x84 & 3 is 0), while 7 & 3 is 3, as is
  // INVALID_HANDLE_VALUE & 3. A handle must not be listed twice, so equal handles count as one
  // entry.
  if (!pseudo(input) && !pseudo(out) && InitializeProcThreadAttributeList(list, 1, 0, &size) &&
      UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                out == input ? sizeof(HANDLE) : sizeof inherited, nullptr, nullptr)) {
    si.lpAttributeList = list;
    create_flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  PROCESS_INFORMATION pi{};
  // Handle inheritance must be on even with a list: the list only narrows what is inherited.
  BOOL ok = CreateProcessW(Wide(program).c_str(), cmdline.data(), nullptr, nullptr, TRUE, create_flags, env.data(),
                           Wide(cwd).c_str(), &si.StartupInfo, &pi);
  // Read at once, because the clean-up calls that follow may overwrite the last error.
  const DWORD start_error = GetLastError();
  if (si.lpAttributeList != nullptr) DeleteProcThreadAttributeList(list);
  CloseHandle(input);
  if (!ok) {
    ADD_FAILURE() << "cannot start " << program << ": error " << start_error;
    return 99;
  }
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the last handle to the job ends its processes, so they also go if the test program
    // itself dies during the wait.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    if (!AssignProcessToJobObject(job, pi.hProcess)) {  // a job of ours is a comfort, not a need
      CloseHandle(job);
      job = nullptr;
    }
  }
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  if (WaitForSingleObject(pi.hProcess, limit_ms) != WAIT_OBJECT_0) {
    ADD_FAILURE() << program << " did not end; stopped it";
    // Termination is only requested here; the second wait makes sure the process is gone and its
    // exit code final before it is read.
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, INFINITE);
  }
  DWORD status = 0;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  if (job != nullptr) {
    // The program's own exit code is already in status, so the 99 given to leftover processes does
    // not reach the caller.
    TerminateJobObject(job, 99);
    CloseHandle(job);
  }
  return status;
}

ProgramRun RunToFile(const std::string& program, const std::string& args, const std::string& cwd,
                     std::wstring env, const std::string& out_path, unsigned long flags, unsigned long limit_ms) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileW(Wide(out_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ProgramRun run;
  run.status = RunToEnd(program, args, cwd, std::move(env), output, flags, limit_ms);
  // RunToEnd leaves this handle open; it is closed before the file is read back.
  CloseHandle(output);
  run.out = ReadFile(out_path);
  return run;
}

// Only Wine's ntdll exports wine_get_version, so finding it tells Wine from Windows.
bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Finds a built program from its path relative to the build. For "a/b/tool.exe" it first tries
// tool.exe beside the test program, then a\b\tool.exe below that folder. The second path is
// returned without a check that it exists.
std::string Program(std::string_view build_relative) {
  static const std::string self_dir = [] {
    std::wstring self(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    self.resize(n);
    return standin::Utf8(self.substr(0, self.find_last_of(L'\\')));
  }();
  std::string rel(build_relative);
  for (char& c : rel) {
    if (c == '/') c = '\\';
  }
  std::string beside = Join(self_dir, rel.substr(rel.find_last_of('\\') + 1));
  return Exists(beside) ? beside : Join(self_dir, rel);
}

namespace {

// Three minutes, for a single launcher or for a whole group started together.
constexpr DWORD kRunTimeoutMs = 180000;

std::string TempBase() {
  static const std::string base = [] {
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    std::wstring temp(buf, n);
    wchar_t longbuf[32768];
    // Short 8.3 parts of the temp path are expanded to their long names. A result of 0 means
    // failure and one of 32768 or more a buffer too small; in both cases the path stays as it was.
    if (DWORD m = GetLongPathNameW(temp.c_str(), longbuf, 32768); m > 0 && m < 32768) {
      temp.assign(longbuf, m);
    }
    while (!temp.empty() && temp.back() == L'\\') temp.pop_back();
    return standin::Utf8(temp) + "\\qs-e2e-" + std::to_string(GetCurrentProcessId());
  }();
  return base;
}

// Makes the running test's name fit for a folder: "Suite/Case.Name/0", as parameterised tests have
// it, becomes "Suite_Case.Name_0". Outside a test the name is "case".
std::string CaseName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info == nullptr ? "case" : std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == ':') c = '_';
  }
  return name;
}

}  // namespace

// Builds the child's environment in a fixed order: inherit, drop by prefix, set STANDIN_REPORT,
// apply env. As dropping comes before setting, a dropped prefix STANDIN_ does not take the new
// STANDIN_REPORT away, while env can still replace it.
std::wstring EnvironmentBlock(const Root& root, const EnvChanges& env,
                              std::initializer_list<const wchar_t*> dropped) {
  std::vector<std::pair<std::wstring, std::wstring>> vars;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* p = block; *p != L'\0'; p += wcslen(p) + 1) {
    std::wstring entry(p);
    // The search starts at the second character because Windows keeps entries such as
    // "=C:=C:\dir", whose name is "=C:" and whose value is "C:\dir".
    size_t eq = entry.find(L'=', 1);
    if (eq == std::wstring::npos) continue;
    vars.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  FreeEnvironmentStringsW(block);

  auto upper = [](std::wstring s) {
    CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
    return s;
  };
  auto erase = [&](const std::wstring& name) {
    std::erase_if(vars, [&](const auto& v) { return upper(v.first) == upper(name); });
  };
  std::erase_if(vars, [&](const auto& v) {
    std::wstring n = upper(v.first);
    for (const wchar_t* prefix : dropped) {
      // Matches at the start of the name only. The name is upper-cased but the prefix is not, so
      // prefixes must be given in capitals.
      if (n.rfind(prefix, 0) == 0) return true;
    }
    return false;
  });
  vars.emplace_back(L"STANDIN_REPORT", Wide(root.Report()));
  for (const auto& [name, value] : env) {
    // Names are compared without regard to case, as Windows does, so a change replaces the
    // inherited variable instead of adding a second one. A change without a value just removes it.
    erase(Wide(name));
    if (value) vars.emplace_back(Wide(name), Wide(*value));
  }

  std::wstring out;
  for (const auto& [name, value] : vars) out += name + L"=" + value + L'\0';
  // The block ends with an extra null after the last entry: A=1 and B=2 give "A=1", null, "B=2",
  // null, null.
  out += L'\0';
  return out;
}

// Leaves a root that can be launched, holding the launcher and a default nomadinfo.json. The set
// of seen folders has no lock, so roots are to be made on one thread.
Root::Root(const std::string& root_name) {
  dir_ = TempBase() + "\\" + CaseName();
  path_ = dir_ + "\\" + root_name;
  // Process ids come round again: a test program before this one may have
  // had the same id and kept its case folder (a failed case keeps it). That
  // folder goes at the case's first root; a case with several roots (a
  // table run in one test) keeps its earlier roots' folders beside.
  static std::set<std::string> seen;
  if (seen.insert(dir_).second && !RemoveTree(dir_)) {
    ADD_FAILURE() << "cannot remove an earlier run's case folder " << dir_;
  }
  MakeFolders(path_);
  Copy(Program(E2E_QUAYSHELL), At("quayshell.exe"));
  WriteFile(At("nomadinfo.json"), kInfo);
}

Root::~Root() {
  // This asks about the test now running, so a Root must be destroyed before its test ends.
  if (::testing::Test::HasFailure()) {
    std::printf("kept the case folder %s\n", dir_.c_str());
    return;
  }
  if (!RemoveTree(dir_)) std::printf("cannot remove the case folder %s\n", dir_.c_str());
  RemoveDirectoryW(LongPath(TempBase()).c_str());  // only once it is empty
}

// Without app_dir the application goes into the root's own app folder; a given path is used as it
// stands and may lie elsewhere.
void Root::AddApp(std::optional<std::string> app_dir) {
  std::string app = app_dir.value_or(At("app"));
  Copy(Program(E2E_BASH_STANDIN), Join(app, "git\\bin\\bash.exe"));
  Copy(Program(E2E_DOCKER_MACHINE_STANDIN), Join(app, "docker-machine.exe"));
  WriteFile(Join(app, "start.sh"), "#!/bin/bash\n# Docker Toolbox's start script\n");
}

// Writes a batch file that reports its run, then the value of each variable in report_env as cmd
// expands it at run time, and ends with exit_code.
void Root::AddPostInstall(int exit_code, std::optional<std::string> app_dir,
                          const std::vector<std::string>& report_env,
                          const std::string& stderr_line) {
  std::string app = app_dir.value_or(At("app"));
  std::string script = "@echo off\r\n>>\"%STANDIN_REPORT%\" echo [post-install]\r\n";
  for (const std::string& name : report_env) {
    // The redirection stands in front of echo so that a value ending in a digit is not read as a
    // handle number, as the 2 in "echo env:A=2>>file" would be.
    script += ">>\"%STANDIN_REPORT%\" echo env:" + name + "=%" + name + "%\r\n";
  }
  if (!stderr_line.empty()) script += "echo " + stderr_line + " 1>&2\r\n";
  // A plain exit, without /b, ends the cmd process itself, so the code reaches whoever started
  // cmd.
  WriteFile(Join(app, "git\\post-install.bat"), script + "exit " + std::to_string(exit_code) + "\r\n");
}

void Root::Config(const std::string& yml) { WriteFile(At("quayshell.yml"), yml); }

// Replaces the nomadinfo.json written by the constructor, or deletes it when no text is given. A
// file already gone is no error to remove; other failures throw.
void Root::Info(std::optional<std::string> json) {
  if (json) {
    WriteFile(At("nomadinfo.json"), *json);
  } else {
    std::filesystem::remove(FsPath(At("nomadinfo.json")));
  }
}

// If either copy is run, a [decoy] line in the report shows it.
void Root::AddDecoy() {
  for (const std::string& dir : {dir_, At("app")}) {
    WriteFile(Join(dir, "decoy.bat"), "@echo off\r\n>>\"%STANDIN_REPORT%\" echo [decoy]\r\n");
  }
}

std::vector<std::string> Outcome::Messages(const std::string& level) const {
  std::vector<std::string> out;
  for (const LogEntry& e : log) {
    if (e.level == level) out.push_back(e.message);
  }
  return out;
}

// The pointers lead into reports, so they hold only while this Outcome lives and its reports stay
// unchanged; keep the Outcome in a variable, not a temporary.
std::vector<const Block*> Outcome::Of(const std::string& program) const {
  std::vector<const Block*> out;
  for (const Block& b : reports) {
    if (b.program == program) out.push_back(&b);
  }
  return out;
}

std::vector<std::string> Outcome::Programs() const {
  std::vector<std::string> out;
  for (const Block& b : reports) out.push_back(b.program);
  return out;
}

// Returns the first entry whose level and whole message match exactly, or null. The pointer is
// into log and lasts no longer than it.
const LogEntry* Outcome::Find(const std::string& level, const std::string& message) const {
  for (const LogEntry& e : log) {
    if (e.level == level && e.message == message) return &e;
  }
  return nullptr;
}

std::string Outcome::Describe() const {
  // The qualified name is needed because this member hides the free function that prints a log.
  std::string out = "status " + std::to_string(status) + "\nlog:\n" + e2e::Describe(log) + "programs:";
  for (const Block& b : reports) out += " " + b.program;
  out += "\nboxes:";
  for (const auto& box : boxes) out += " [" + box.title + ": " + box.text + "]";
  return out + "\nconsole:\n" + console + "\n";
}

namespace {

// A launcher started with standard input from a file holding one line and
// output and error into console_path; suspended until resumed when asked.
struct Started {
  // Holds open handles only when ok is true. The run functions close the thread handle and Collect
  // closes the process handle.
  PROCESS_INFORMATION pi{};
  bool ok = false;
};

Started StartLauncher(const Root& root, const RunOptions& options, const std::string& console_path,
                      bool suspended) {
  std::string exe = root.At("quayshell.exe");
  // argv0 is the whole command line, taken without added quotes; the program that runs is fixed by
  // the separate path given to CreateProcessW.
  std::wstring cmdline = Wide(options.argv0.value_or("\"" + exe + "\""));
  std::wstring cwd = Wide(options.cwd.value_or(root.dir()));
  // The variables of other cases' stand-ins and of the machine go.
  std::wstring env = EnvironmentBlock(
      root, options.env, {L"MACHINE_", L"DOCKER_", L"E2E_", L"BASH_STANDIN_", L"DM_STANDIN_", L"STANDIN_"});

  const std::string input_path = Join(root.dir(), "console-in.txt");
  // Written once: launchers started together all hold it open for reading.
  if (!Exists(input_path)) WriteFile(input_path, std::string(kConsoleInput) + "\r\n");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE input = CreateFileW(Wide(input_path).c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // With append access alone, each write lands at the end of the file, so several writers do not
  // overwrite one another.
  HANDLE console = CreateFileW(Wide(console_path).c_str(), FILE_APPEND_DATA,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  // When console_flags is set, the launcher gets no redirected handles and inherits none, so its
  // output does not go to the console file.
  const bool redirected = options.console_flags == 0;
  if (redirected) {
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input;
    si.hStdOutput = console;
    si.hStdError = console;
  }
  Started s;
  DWORD flags = CREATE_UNICODE_ENVIRONMENT | (suspended ? CREATE_SUSPENDED : 0) | options.console_flags;
  s.ok = CreateProcessW(Wide(exe).c_str(), cmdline.data(), nullptr, nullptr, redirected, flags,
                        env.data(), cwd.c_str(), &si, &s.pi) != 0;
  DWORD start_error = GetLastError();
  CloseHandle(input);
  CloseHandle(console);
  if (!s.ok) ADD_FAILURE() << "cannot start " << exe << ": error " << start_error;
  return s;
}

// Waits until a started launcher has ended; stops it after the time-out.
void AwaitEnd(const Started& s, DWORD timeout_ms) {
  if (WaitForSingleObject(s.pi.hProcess, timeout_ms) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "quayshell.exe did not end; stopped it";
    TerminateProcess(s.pi.hProcess, 99);
    WaitForSingleObject(s.pi.hProcess, INFINITE);
  }
}

// The status, boxes and console of an ended launcher.
void Collect(const Started& s, const std::string& console_path, std::vector<standin::Box> boxes,
             Outcome* out) {
  DWORD status = 0;
  GetExitCodeProcess(s.pi.hProcess, &status);
  CloseHandle(s.pi.hProcess);
  out->status = status;
  out->boxes = std::move(boxes);
  out->console = ReadFile(console_path);
  std::erase(out->console, '\r');  // the C runtime's text mode writes CRLF
}

// The log and the report belong to the root, not to one launcher, so they are read once after all
// launchers of a run have ended.
void ReadShared(const Root& root, const RunOptions& options, Outcome* out) {
  std::string log_path = options.log_root.value_or(root.path()) + "\\log\\quayshell.log";
  out->log_exists = Exists(log_path);
  out->log = ParseLog(ReadFile(log_path));
  out->reports = ParseReport(ReadFile(root.Report()));
}

}  // namespace

Outcome RunLauncher(const Root& root, const RunOptions& options) {
  std::error_code ec;
  // Removes an earlier run's report so that the blocks read later come from this run; a missing
  // file is ignored. The log is not cleared here.
  std::filesystem::remove(FsPath(root.Report()), ec);
  const std::string console_path = Join(root.dir(), "console.txt");
  Outcome out;
  Started s = StartLauncher(root, options, console_path, false);
  if (!s.ok) return out;
  CloseHandle(s.pi.hThread);

  std::atomic<bool> stop{false};
  std::vector<standin::Box> boxes;
  // Watches on its own thread because this one is blocked in AwaitEnd. The vector boxes needs no
  // lock, as it is read only after the join.
  std::thread reader([&] { boxes = standin::WatchBoxes(s.pi.dwProcessId, stop); });
  AwaitEnd(s, kRunTimeoutMs);
  stop = true;
  reader.join();
  Collect(s, console_path, std::move(boxes), &out);
  ReadShared(root, options, &out);
  return out;
}

// Creates all launchers suspended and then resumes them in one short loop, so that their runs
// overlap as closely as possible. Result i belongs to launcher i, and one that could not start
// keeps an empty Outcome at its place.
std::vector<Outcome> RunLaunchersTogether(const Root& root, int count, const RunOptions& options) {
  std::error_code ec;
  std::filesystem::remove(FsPath(root.Report()), ec);
  std::vector<Outcome> outs(static_cast<size_t>(count));
  std::vector<Started> started;
  std::vector<std::string> consoles;
  for (int i = 0; i < count; ++i) {
    consoles.push_back(Join(root.dir(), "console-" + std::to_string(i) + ".txt"));
    started.push_back(StartLauncher(root, options, consoles.back(), true));
  }

  std::atomic<bool> stop{false};
  // Sized before the threads start, so each writes to its own element and nothing is moved under
  // them.
  std::vector<std::vector<standin::Box>> boxes(started.size());
  std::vector<std::thread> readers;
  for (size_t i = 0; i < started.size(); ++i) {
    if (!started[i].ok) continue;
    // The index is captured by value because the loop goes on changing it while the thread runs.
    readers.emplace_back([&, i] { boxes[i] = standin::WatchBoxes(started[i].pi.dwProcessId, stop); });
  }
  for (Started& s : started) {
    if (!s.ok) continue;
    ResumeThread(s.pi.hThread);
    CloseHandle(s.pi.hThread);
  }
  // One deadline serves the whole group: if the first launcher takes 170000 ms, the next has 10000
  // ms left, not another 180000.
  const ULONGLONG deadline = GetTickCount64() + kRunTimeoutMs;
  for (Started& s : started) {
    if (!s.ok) continue;
    ULONGLONG now = GetTickCount64();
    // Past the deadline the wait becomes 0; the unsigned subtraction would otherwise wrap round to
    // a huge number.
    DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    AwaitEnd(s, left);
  }
  stop = true;
  for (std::thread& t : readers) t.join();
  for (size_t i = 0; i < started.size(); ++i) {
    if (started[i].ok) Collect(started[i], consoles[i], std::move(boxes[i]), &outs[i]);
  }
  // Log and report mix the entries of all the launchers, so they are stored in the first Outcome
  // only.
  if (!outs.empty()) ReadShared(root, options, &outs[0]);
  return outs;
}

}  // namespace e2e
