// soak_start: one start of the soak run (scripts/soak.sh). Builds a root
// folder for one configuration of the rotation, starts the real quayshell.exe
// in it with standard input from NUL and its standard output and error in
// files of their own, reads and closes its message boxes, and compares what
// happened with what that configuration must give: the status, the log
// entries, the programs run, the boxes and standard error.
//
//   soak_start CASE FOLDER QUAYSHELL BASH_STANDIN DOCKER_MACHINE_STANDIN
//
// CASE is any number (taken modulo the rotation's length); FOLDER (a Unix or
// Windows path) is created and receives root\, report.txt, stdout.txt and
// stderr.txt. Prints "ok NAME", or "ANOMALY NAME" followed by one line per
// difference, and ends with 0 or 1; 2 when the start could not be set up; 3
// for an anomaly where the launcher never began its work: it could not be
// started, or it ended without a log entry (a process that Wine failed to
// bring up ends so, with Wine's own message on the Unix standard error).
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/log_file.h"
#include "tests/e2e/release_info.h"
#include "tests/e2e/reports.h"
#include "tests/e2e/text.h"
#include "tests/standins/msgbox_reader.h"

namespace {

using e2e::Join;

using e2e::kInfo;
constexpr char kInitFailed[] = "Cannot initialize application. See log file for more info.";
constexpr char kBoxTitle[] = "Docker Toolbox portable";
constexpr DWORD kRunTimeoutMs = 120000;

// One configuration of the rotation and what it must give. In texts, @ROOT@
// stands for the root folder.
struct Case {
  const char* name;
  const char* yml = nullptr;      // quayshell.yml; none when null
  int post_install = -1;          // git\post-install.bat ending with this code; none when < 0
  bool info = true;               // nomadinfo.json is there
  bool shell = true;              // git\bin\bash.exe is there
  std::vector<std::pair<std::wstring, std::wstring>> env;  // for the launcher and its programs
  // What must happen.
  unsigned long status = 0;
  std::vector<std::string> entries;  // "LVL message"; a multi-line message by its first line
  std::string error;                 // the last entry's error begins with this; empty: no error
  std::vector<std::string> programs;  // the stand-ins' report blocks, in order
  std::string box;                    // the one box's message; empty: no box
};

const std::vector<std::string> kBanner = {
    "INF --------",
    "INF Starting Docker Toolbox 19.03.1-1 (nomadkit " + std::string(e2e::kFrameVersion) + ")...",
    "INF Release date: 2019-08-01",
    "INF Publisher: Docker (https://github.com/docker/toolbox)",
    "INF Root path: @ROOT@",
    "INF Loading main configuration...",
};

std::vector<std::string> Entries(std::vector<std::string> tail, const char* yml = nullptr) {
  std::vector<std::string> out = kBanner;
  if (yml != nullptr) out.push_back("INF read config:");
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

const std::vector<std::string> kToTheEnd = {"INF Setting machine environment...", "INF Adding app to PATH...",
                                            "INF Starting up the shell... ", "INF Exiting..."};

std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr char kStopYml[] = "app:\n  machine:\n    on_exit_stop: true\n";
constexpr char kRemoveYml[] =
    "common:\n  env:\n    E2E_SOAK: '@DATA_PATH@\\x'\napp:\n  machine:\n    name: dev\n"
    "    on_exit_remove: true\n";
constexpr char kBadYaml[] = "app: [\n";
constexpr char kBadValueYml[] = "app:\n  machine:\n    cpu: lots\n";

std::vector<Case> Rotation() {
  std::vector<Case> r;
  r.push_back({.name = "plain",
               .entries = Entries(Plus({"INF Decoding app configuration...", "INF Configuration:"}, kToTheEnd)),
               .programs = {"bash"}});
  r.push_back({.name = "stop-with-git",
               .yml = kStopYml,
               .post_install = 0,
               .entries = Entries(Plus({"INF Decoding app configuration...", "INF Configuration:",
                                        "INF Initializing git..."},
                                       kToTheEnd),
                                  kStopYml),
               .programs = {"post-install", "bash", "docker-machine"}});
  r.push_back({.name = "bad-yaml",
               .yml = kBadYaml,
               .status = 1,
               .entries = Entries({std::string("FTL ") + kInitFailed}, kBadYaml),
               .error = "yaml: ",
               .box = kInitFailed});
  r.push_back({.name = "remove-with-env",
               .yml = kRemoveYml,
               .entries = Entries(Plus({"INF Decoding app configuration...", "INF Configuration:",
                                        "INF Setting environment variables from config..."},
                                       kToTheEnd),
                                  kRemoveYml),
               .programs = {"bash", "docker-machine"}});
  r.push_back({.name = "no-metadata",
               .info = false,
               .status = 1,
               .entries = {std::string("FTL ") + kInitFailed},
               .error = "open @ROOT@\\nomadinfo.json: ",
               .box = kInitFailed});
  r.push_back({.name = "shell-exit-7",
               .env = {{L"BASH_STANDIN_EXIT", L"7"}},
               .entries = Entries(Plus({"INF Decoding app configuration...", "INF Configuration:"}, kToTheEnd)),
               .programs = {"bash"}});
  r.push_back({.name = "git-fails",
               .post_install = 3,
               .status = 1,
               .entries = Entries({"INF Decoding app configuration...", "INF Configuration:", "INF Initializing git...",
                                   "FTL Cannot initialize git"}),
               .error = "exit status 3",
               .programs = {"post-install"},
               .box = "Cannot initialize git"});
  r.push_back({.name = "docker-machine-fails",
               .yml = kStopYml,
               .env = {{L"DM_STANDIN_EXIT", L"4"}},
               .entries = Entries(Plus(Plus({"INF Decoding app configuration...", "INF Configuration:"}, kToTheEnd),
                                       {"ERR docker-machine command error"}),
                                  kStopYml),
               .error = "exit status 4",
               .programs = {"bash", "docker-machine"}});
  r.push_back({.name = "no-shell",
               .shell = false,
               .status = 1,
               .entries = Entries({"INF Decoding app configuration...", "INF Configuration:", "INF Setting machine environment...",
                                   "INF Adding app to PATH...", "INF Starting up the shell... ",
                                   "FTL Process failed"}),
               .error = "fork/exec @ROOT@\\app\\git\\bin\\bash.exe: ",
               .box = "Process failed"});
  r.push_back({.name = "bad-value",
               .yml = kBadValueYml,
               .status = 1,
               .entries = Entries({"INF Decoding app configuration...", std::string("FTL ") + kInitFailed},
                                  kBadValueYml),
               .error = "",
               .box = kInitFailed});
  return r;
}

std::string Replace(std::string text, const std::string& root) {
  for (size_t pos; (pos = text.find("@ROOT@")) != std::string::npos;) text.replace(pos, 6, root);
  return text;
}

[[noreturn]] void SetUpFailed(const std::string& what) {
  std::printf("SETUP FAILED: %s\n", what.c_str());
  std::fflush(stdout);
  std::exit(2);
}

void Copy(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::create_directories(e2e::FsPath(to).parent_path(), ec);
  if (!CopyFileW(e2e::Wide(from).c_str(), e2e::Wide(to).c_str(), FALSE)) {
    SetUpFailed("copy " + from + " to " + to + ": error " + std::to_string(GetLastError()));
  }
}

HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE h = CreateFileW(e2e::Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) SetUpFailed("open " + path + ": error " + std::to_string(GetLastError()));
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: soak_start CASE FOLDER QUAYSHELL BASH_STANDIN DOCKER_MACHINE_STANDIN\n");
    return 2;
  }
  const std::vector<Case> rotation = Rotation();
  const Case& c = rotation[std::strtoul(argv[1], nullptr, 10) % rotation.size()];
  const std::string folder = e2e::BuildPath(argv[2]);
  const std::string root = Join(folder, "root");

  // The root folder for this configuration.
  Copy(e2e::BuildPath(argv[3]), Join(root, "quayshell.exe"));
  if (c.shell) Copy(e2e::BuildPath(argv[4]), Join(root, "app\\git\\bin\\bash.exe"));
  Copy(e2e::BuildPath(argv[5]), Join(root, "app\\docker-machine.exe"));
  e2e::WriteFile(Join(root, "app\\start.sh"), "#!/bin/bash\n");
  if (c.info) e2e::WriteFile(Join(root, "nomadinfo.json"), kInfo);
  if (c.yml != nullptr) e2e::WriteFile(Join(root, "quayshell.yml"), c.yml);
  if (c.post_install >= 0) {
    e2e::WriteFile(Join(root, "app\\git\\post-install.bat"),
                   "@echo off\r\n>>\"%STANDIN_REPORT%\" echo [post-install]\r\nexit " +
                       std::to_string(c.post_install) + "\r\n");
  }

  // The launcher's environment: this one's, with the stand-ins told what to do.
  const std::string report = Join(folder, "report.txt");
  for (const wchar_t* name : {L"BASH_STANDIN_EXIT", L"BASH_STANDIN_WAIT_FOR", L"BASH_STANDIN_READ_STDIN",
                              L"DM_STANDIN_EXIT", L"DM_STANDIN_STDERR", L"DM_STANDIN_WAIT_FOR"}) {
    SetEnvironmentVariableW(name, nullptr);
  }
  SetEnvironmentVariableW(L"STANDIN_REPORT", e2e::Wide(report).c_str());
  for (const auto& [name, value] : c.env) SetEnvironmentVariableW(name.c_str(), value.c_str());

  const std::string exe = Join(root, "quayshell.exe");
  std::wstring cmdline = e2e::Wide("\"" + exe + "\"");
  HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = Inheritable(Join(folder, "stdout.txt"), FILE_APPEND_DATA, CREATE_ALWAYS);
  HANDLE err = Inheritable(Join(folder, "stderr.txt"), FILE_APPEND_DATA, CREATE_ALWAYS);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(e2e::Wide(exe).c_str(), cmdline.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      e2e::Wide(folder).c_str(), &si, &pi)) {
    std::printf("ANOMALY %s\n  cannot start %s: error %lu\n", c.name, exe.c_str(), GetLastError());
    std::fflush(stdout);
    return 3;
  }
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  CloseHandle(pi.hThread);

  std::atomic<bool> stop{false};
  std::vector<standin::Box> boxes;
  std::thread reader([&] { boxes = standin::WatchBoxes(pi.dwProcessId, stop); });
  std::vector<std::string> differences;
  if (WaitForSingleObject(pi.hProcess, kRunTimeoutMs) != WAIT_OBJECT_0) {
    differences.push_back("did not end within " + std::to_string(kRunTimeoutMs / 1000) + " s; stopped it");
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, INFINITE);
  }
  DWORD status = 0;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  stop = true;
  reader.join();

  // What happened against what must.
  if (status != c.status) {
    differences.push_back("status " + std::to_string(status) + ", want " + std::to_string(c.status));
  }
  const std::vector<e2e::LogEntry> log = e2e::ParseLog(e2e::ReadFile(Join(root, "log\\quayshell.log")));
  std::vector<std::string> entries;
  for (const e2e::LogEntry& e : log) entries.push_back(e.level + " " + e.message.substr(0, e.message.find('\n')));
  std::vector<std::string> want;
  for (const std::string& w : c.entries) want.push_back(Replace(w, root));
  if (entries != want) {
    std::string text = "log entries differ:";
    for (const std::string& e : entries) text += "\n    got  " + e;
    for (const std::string& w : want) text += "\n    want " + w;
    differences.push_back(text);
  }
  const std::string want_error = Replace(c.error, root);
  const bool errored = c.status != 0 || !c.error.empty();
  if (errored && !log.empty()) {
    const std::string& got = log.back().error;
    if (got.empty() || got.compare(0, want_error.size(), want_error) != 0) {
      differences.push_back("last entry's error \"" + got + "\", want it to begin with \"" + want_error + "\"");
    }
  }
  std::vector<std::string> programs;
  for (const e2e::Block& b : e2e::ParseReport(e2e::ReadFile(report))) programs.push_back(b.program);
  if (programs != c.programs) {
    std::string text = "programs run:";
    for (const std::string& p : programs) text += " " + p;
    differences.push_back(text);
  }
  std::vector<std::string> want_boxes;
  if (!c.box.empty()) want_boxes.push_back(std::string(kBoxTitle) + ": An error has occurred.\n\n" + c.box);
  std::vector<std::string> got_boxes;
  for (const standin::Box& b : boxes) got_boxes.push_back(b.title + ": " + b.text);
  if (got_boxes != want_boxes) {
    std::string text = "boxes:";
    for (const std::string& b : got_boxes) text += " [" + b + "]";
    differences.push_back(text);
  }
  const std::string stderr_text = e2e::ReadFile(Join(folder, "stderr.txt"));
  if (!stderr_text.empty()) differences.push_back("standard error: " + stderr_text);

  if (differences.empty()) {
    std::printf("ok %s\n", c.name);
    return 0;
  }
  std::printf("ANOMALY %s\n", c.name);
  for (const std::string& d : differences) std::printf("  %s\n", d.c_str());
  // Every configuration of the rotation logs at least one entry, the first
  // thing the launcher does; its root folder is new, so any entry is this
  // start's.
  const bool began = !log.empty();
  if (!began) std::printf("  no log entry: the launcher never began its work\n");
  std::fflush(stdout);
  return began ? 1 : 3;
}
