// The launcher's whole job, run for real: quayshell.exe in a fixture root
// folder with stand-ins for Git Bash and docker-machine.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/standins/report.h"

namespace e2e {
namespace {

std::string ShellCommandLine(const std::string& app) { return " --login -i \"" + app + "\\start.sh\""; }

Vars MachineVars(const Root& root, Vars overrides = {}) {
  Vars vars = {
      {"MACHINE_NAME", "default"},
      {"MACHINE_HOST_CIDR", "192.168.99.1/24"},
      {"MACHINE_CPU", "1"},
      {"MACHINE_RAM", "1024"},
      {"MACHINE_DISK", "20000"},
      {"MACHINE_STORAGE_PATH", Slashes(root.At("data\\storage"))},
      {"MACHINE_SHARED_NAME", "shared"},
      {"MACHINE_SHARED_PATH", root.At("data\\shared")},
  };
  for (const auto& [k, v] : overrides) vars[k] = v;
  return vars;
}

// The one Git Bash start of a run; fails the test when there was none.
const Block& Shell(const Outcome& out) {
  static const Block none;
  auto shells = out.Of("bash");
  EXPECT_EQ(shells.size(), 1u) << out.Describe();
  return shells.empty() ? none : *shells.front();
}

// The info entries of a run, with the bracketed ones only when they apply.
struct LogOrderCase {
  const char* name;
  std::optional<std::string> yml;
  bool post_install;
  bool env_entry;
};

class LogOrderTest : public ::testing::TestWithParam<LogOrderCase> {};

TEST_P(LogOrderTest, InfoEntriesComeInTheRunsOrder) {
  const LogOrderCase& c = GetParam();
  Root root;
  root.AddApp();
  if (c.post_install) root.AddPostInstall(0);
  if (c.yml) root.Config(*c.yml);

  Outcome out = RunLauncher(root, {.env = {{"BASH_STANDIN_READ_STDIN", "1"}}});

  ASSERT_EQ(out.status, 0u) << out.Describe();
  std::vector<std::string> info = out.Messages("INF");
  // The "Configuration:" entry carries the YAML document; only its head is fixed here.
  for (std::string& m : info) {
    if (m.rfind("Configuration:\n", 0) == 0) m = "Configuration:";
  }
  std::vector<std::string> expected = {
      "--------",
      "Starting Docker Toolbox 19.03.1-1 (nomadkit " + std::string(kFrameVersion) + ")...",
      "Release date: 2019-08-01",
      "Publisher: Docker (https://github.com/docker/toolbox)",
      "Root path: " + root.path(),
      "Loading main configuration...",
  };
  if (c.yml) expected.push_back("read config:\n" + *c.yml);
  expected.push_back("Decoding app configuration...");
  expected.push_back("Configuration:");
  if (c.env_entry) expected.push_back("Setting environment variables from config...");
  if (c.post_install) expected.push_back("Initializing git...");
  expected.insert(expected.end(), {"Setting machine environment...", "Adding app to PATH...",
                                   "Starting up the shell... ", "Exiting..."});
  EXPECT_EQ(info, expected) << out.Describe();
  EXPECT_EQ(out.log.size(), info.size()) << "entries other than info:\n" << out.Describe();
  EXPECT_TRUE(out.boxes.empty()) << out.Describe();

  std::vector<std::string> programs = {"bash"};
  if (c.post_install) programs.insert(programs.begin(), "post-install");
  EXPECT_EQ(out.Programs(), programs);

  const Block& shell = Shell(out);
  EXPECT_EQ(shell.Get("cmdline"), ShellCommandLine(root.At("app")));
  EXPECT_EQ(shell.Get("cwd"), root.At("app"));
  EXPECT_EQ(shell.Get("exe"), root.At("app\\git\\bin\\bash.exe"));
  // The shell has the launcher's own standard handles.
  EXPECT_EQ(shell.Get("stdin"), kConsoleInput);
  EXPECT_NE(out.console.find("[bash]\ncmdline=" + ShellCommandLine(root.At("app"))), std::string::npos)
      << out.console;
  for (const char* folder : {"log", "data", "data\\shared", "data\\storage"}) {
    EXPECT_TRUE(IsFolder(root.At(folder))) << folder;
  }
  EXPECT_TRUE(Exists(root.At("quayshell.sample.yml")));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LogOrderTest,
    ::testing::Values(
        LogOrderCase{"NoConfigNoPostInstall", std::nullopt, false, false},
        LogOrderCase{"EmptyEnvSection", "common:\n  env: {}\n", false, false},
        LogOrderCase{"EnvAndPostInstall",
                     "common:\n  env:\n    E2E_CACHE: '@DATA_PATH@\\cache'\napp:\n  machine:\n"
                     "    name: dev\n",
                     true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What runs when the shell has ended.
struct ExitCase {
  const char* name;
  std::optional<std::string> yml;
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  std::optional<std::vector<std::string>> docker_machine_args;  // nullopt: not run
  std::string error;  // the error of "docker-machine command error"; empty: no such entry
};

class ExitActionTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitActionTest, RunsDockerMachineAsConfigured) {
  const ExitCase& c = GetParam();
  Root root;
  root.AddApp();
  if (c.yml) root.Config(*c.yml);

  Outcome out = RunLauncher(root, {.env = c.env});

  EXPECT_EQ(out.status, 0u) << out.Describe();
  std::vector<std::string> info = out.Messages("INF");
  ASSERT_FALSE(info.empty()) << out.Describe();
  EXPECT_EQ(info.back(), "Exiting...") << out.Describe();
  EXPECT_EQ(out.Programs().front(), "bash");

  auto runs = out.Of("docker-machine");
  if (c.docker_machine_args) {
    ASSERT_EQ(runs.size(), 1u) << out.Describe();
    EXPECT_EQ(runs[0]->All("arg"), *c.docker_machine_args);
    EXPECT_EQ(runs[0]->Get("exe"), root.At("app\\docker-machine.exe"));
  } else {
    EXPECT_TRUE(runs.empty()) << out.Describe();
  }

  const LogEntry* failed = out.Find("ERR", "docker-machine command error");
  if (c.error.empty()) {
    EXPECT_EQ(failed, nullptr) << out.Describe();
  } else {
    ASSERT_NE(failed, nullptr) << out.Describe();
    EXPECT_EQ(failed->error, c.error);
    EXPECT_EQ(&out.log.back(), failed) << out.Describe();
  }
  EXPECT_TRUE(out.boxes.empty()) << out.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ExitActionTest,
    ::testing::Values(
        ExitCase{"BothFlagsRemove",
                 "app:\n  machine:\n    on_exit_stop: true\n    on_exit_remove: true\n",
                 {}, std::vector<std::string>{"rm", "-f", "default"}, ""},
        ExitCase{"RemoveOnly", "app:\n  machine:\n    name: dev\n    on_exit_remove: true\n",
                 {}, std::vector<std::string>{"rm", "-f", "dev"}, ""},
        ExitCase{"StopOnly", "app:\n  machine:\n    name: my box\n    on_exit_stop: true\n",
                 {}, std::vector<std::string>{"stop", "my box"}, ""},
        ExitCase{"YamlYesIsTrue", "app:\n  machine:\n    on_exit_stop: yes\n", {},
                 std::vector<std::string>{"stop", "default"}, ""},
        ExitCase{"NoFlags", "app:\n  machine:\n    on_exit_stop: false\n", {}, std::nullopt, ""},
        ExitCase{"NoAppSection", "common:\n  args: []\n", {}, std::nullopt, ""},
        ExitCase{"ShellEndsNonZero", "app:\n  machine:\n    on_exit_stop: true\n",
                 {{"BASH_STANDIN_EXIT", "7"}}, std::vector<std::string>{"stop", "default"}, ""},
        ExitCase{"DockerMachineFails", "app:\n  machine:\n    on_exit_stop: true\n",
                 {{"DM_STANDIN_EXIT", "4"}, {"DM_STANDIN_STDERR", "Host does not exist: \"default\""}},
                 std::vector<std::string>{"stop", "default"},
                 "exit status 4 (exit code 4)\nHost does not exist: \"default\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The eight machine variables the shell receives.
struct MachineEnvCase {
  const char* name;
  std::optional<std::string> yml;
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  Vars overrides;  // over the defaults
};

class MachineEnvTest : public ::testing::TestWithParam<MachineEnvCase> {};

TEST_P(MachineEnvTest, ExportsTheSettings) {
  const MachineEnvCase& c = GetParam();
  Root root;
  root.AddApp();
  if (c.yml) root.Config(*c.yml);

  Outcome out = RunLauncher(root, {.env = c.env});

  ASSERT_EQ(out.status, 0u) << out.Describe();
  EXPECT_EQ(Shell(out).Env("MACHINE_"), MachineVars(root, c.overrides));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MachineEnvTest,
    ::testing::Values(
        MachineEnvCase{"Defaults", std::nullopt, {}, {}},
        MachineEnvCase{"NoAppSection", "common:\n  env:\n    E2E_X: x\n", {}, {}},
        MachineEnvCase{"Configured",
                       "app:\n  machine:\n    name: dev\n    host_cidr: 10.0.75.1/24\n    cpu: 4\n"
                       "    ram: 4096\n    disk: 60000\n    shared_name: w\xc3\xb6rk \xc3\xbc\n",
                       {},
                       {{"MACHINE_NAME", "dev"},
                        {"MACHINE_HOST_CIDR", "10.0.75.1/24"},
                        {"MACHINE_CPU", "4"},
                        {"MACHINE_RAM", "4096"},
                        {"MACHINE_DISK", "60000"},
                        {"MACHINE_SHARED_NAME", "w\xc3\xb6rk \xc3\xbc"}}},
        MachineEnvCase{"NoRangeCheck", "app:\n  machine:\n    cpu: 0\n    ram: -1\n", {},
                       {{"MACHINE_CPU", "0"}, {"MACHINE_RAM", "-1"}}},
        MachineEnvCase{"EnvSectionOverwritten",
                       "common:\n  env:\n    MACHINE_NAME: from-config\n    MACHINE_CPU: '9'\n"
                       "app:\n  machine:\n    name: dev\n",
                       {}, {{"MACHINE_NAME", "dev"}}},
        MachineEnvCase{"InheritedOverwritten", std::nullopt,
                       {{"MACHINE_NAME", "inherited"}, {"MACHINE_SHARED_PATH", "C:\\elsewhere"}},
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

// PATH: the application folder, a semicolon, the value before.
struct PathCase {
  const char* name;
  std::optional<std::string> inherited;  // nullopt: unset
  std::optional<std::string> yml;
  std::string rest;  // what follows "<app>;"; "@APP@" stands for the application folder
};

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, PutsTheAppFolderFirst) {
  const PathCase& c = GetParam();
  Root root;
  root.AddApp();
  if (c.yml) root.Config(*c.yml);
  const std::string app = root.At("app");
  auto expand = [&](std::string text) {
    for (size_t p; (p = text.find("@APP@")) != std::string::npos;) text.replace(p, 5, app);
    return text;
  };
  std::optional<std::string> inherited;
  if (c.inherited) inherited = expand(*c.inherited);

  Outcome out = RunLauncher(root, {.env = {{"PATH", inherited}}});

  ASSERT_EQ(out.status, 0u) << out.Describe();
  EXPECT_EQ(Shell(out).Env("PATH")["PATH"], app + ";" + expand(c.rest));
}

INSTANTIATE_TEST_SUITE_P(
    Inherited, PathTest,
    ::testing::Values(
        PathCase{"Unset", std::nullopt, std::nullopt, ""},
        PathCase{"Empty", "", std::nullopt, ""},
        PathCase{"Ordinary", "C:\\windows\\system32;C:\\windows", std::nullopt,
                 "C:\\windows\\system32;C:\\windows"},
        PathCase{"AlreadyFirst", "@APP@;C:\\windows\\system32", std::nullopt,
                 "@APP@;C:\\windows\\system32"},
        PathCase{"FromEnvSection", "C:\\windows\\system32",
                 "common:\n  env:\n    PATH: 'C:\\tools\\bin;C:\\windows\\system32'\n",
                 "C:\\tools\\bin;C:\\windows\\system32"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LauncherE2e, FailingPostInstallEndsBeforeTheShell) {
  Root root;
  root.AddApp();
  root.AddPostInstall(5);
  root.Config("app:\n  machine:\n    on_exit_stop: true\n    on_exit_remove: true\n");

  Outcome out = RunLauncher(root);

  EXPECT_EQ(out.status, 1u) << out.Describe();
  EXPECT_EQ(out.Programs(), std::vector<std::string>{"post-install"});
  ASSERT_FALSE(out.log.empty());
  EXPECT_EQ(out.log.back().level, "FTL");
  EXPECT_EQ(out.log.back().message, "Cannot initialize git");
  EXPECT_NE(out.log.back().error.find("exit status 5"), std::string::npos) << out.log.back().error;
  EXPECT_EQ(out.Find("INF", "Setting machine environment..."), nullptr) << out.Describe();
  EXPECT_EQ(out.Find("INF", "Exiting..."), nullptr) << out.Describe();
  ASSERT_EQ(out.boxes.size(), 1u) << out.Describe();
  EXPECT_EQ(out.boxes[0].title, kBoxTitle);
  EXPECT_EQ(out.boxes[0].text, BoxText("Cannot initialize git"));
}

// The programs the launcher runs get the configuration's secrets as they
// are; where they print them on standard error, the log shows them masked.
constexpr char kSecretsYml[] =
    "common:\n  env:\n    DOCKER_PASSWORD: Zq4ss\n    E2E_HTTP_PROXY: http://jdoe:Pr0xyPw@proxy:3128\n"
    "app:\n  machine:\n    on_exit_stop: true\n";
constexpr char kPrintsSecrets[] =
    "fatal: unable to access 'http://jdoe:Pr0xyPw@proxy:3128/': token Zq4ss";
constexpr char kPrintedMasked[] =
    "fatal: unable to access 'http://jdoe:xxxxx@proxy:3128/': token xxxxx";

void ExpectNoSecretInTheLog(const Root& root) {
  const std::string log = ReadFile(root.At("log\\quayshell.log"));
  EXPECT_NE(log.find("DOCKER_PASSWORD: xxxxx"), std::string::npos) << log;
  EXPECT_EQ(log.find("Zq4ss"), std::string::npos) << log;
  EXPECT_EQ(log.find("Pr0xyPw"), std::string::npos) << log;
}

TEST(LauncherE2e, PostInstallPrintingSecretsShowsThemMasked) {
  Root root;
  root.AddApp();
  root.AddPostInstall(5, std::nullopt, {"DOCKER_PASSWORD", "E2E_HTTP_PROXY"}, kPrintsSecrets);
  root.Config(kSecretsYml);

  Outcome out = RunLauncher(root);

  EXPECT_EQ(out.status, 1u) << out.Describe();
  auto runs = out.Of("post-install");
  ASSERT_EQ(runs.size(), 1u) << out.Describe();
  EXPECT_EQ(runs[0]->Env(""), (Vars{{"DOCKER_PASSWORD", "Zq4ss"},
                                    {"E2E_HTTP_PROXY", "http://jdoe:Pr0xyPw@proxy:3128"}}));
  ASSERT_FALSE(out.log.empty());
  EXPECT_EQ(out.log.back().message, "Cannot initialize git");
  EXPECT_NE(out.log.back().error.find(kPrintedMasked), std::string::npos) << out.log.back().error;
  ExpectNoSecretInTheLog(root);
}

TEST(LauncherE2e, DockerMachinePrintingSecretsShowsThemMasked) {
  Root root;
  root.AddApp();
  root.Config(kSecretsYml);

  Outcome out = RunLauncher(root, {.env = {{"DM_STANDIN_EXIT", "4"}, {"DM_STANDIN_STDERR", kPrintsSecrets}}});

  EXPECT_EQ(out.status, 0u) << out.Describe();
  auto shell = out.Of("bash");
  ASSERT_EQ(shell.size(), 1u) << out.Describe();
  EXPECT_EQ(shell[0]->Env("DOCKER_PASSWORD"), (Vars{{"DOCKER_PASSWORD", "Zq4ss"}}));
  EXPECT_EQ(shell[0]->Env("E2E_HTTP_PROXY"), (Vars{{"E2E_HTTP_PROXY", "http://jdoe:Pr0xyPw@proxy:3128"}}));
  const LogEntry* failed = out.Find("ERR", "docker-machine command error");
  ASSERT_NE(failed, nullptr) << out.Describe();
  EXPECT_NE(failed->error.find(kPrintedMasked), std::string::npos) << failed->error;
  ExpectNoSecretInTheLog(root);
}

// Git's post-install script runs in the system's own cmd (never a cmd.exe
// found on PATH), without the AutoRun commands of the user's cmd settings
// (/d), called by its name after pushd has made its folder cmd's current one
// (which works on a network share too: pushd maps a drive for it). The
// script reads cmd's command line and its folder itself.
TEST(LauncherE2e, PostInstallRunsInTheSystemsCmdAfterPushdToItsFolder) {
  Root root;
  root.AddApp();
  WriteFile(root.At("app\\git\\post-install.bat"),
            "@echo off\r\nsetlocal EnableDelayedExpansion\r\n"
            ">>\"%STANDIN_REPORT%\" echo [post-install]\r\n"
            ">>\"%STANDIN_REPORT%\" echo cwd=!CD!\r\n"
            ">>\"%STANDIN_REPORT%\" echo cmdline=!CMDCMDLINE!\r\nexit 0\r\n");
  // A cmd.exe first on PATH, which must not be the one that runs.
  const std::string bin = Join(root.dir(), "bin");
  std::filesystem::create_directories(FsPath(bin));
  std::filesystem::copy_file(FsPath(Program(E2E_DOCKER_MACHINE_STANDIN)), FsPath(Join(bin, "cmd.exe")));
  const std::string path = bin + ";" + standin::Utf8(standin::Env(L"PATH"));

  Outcome out = RunLauncher(root, {.env = {{"PATH", path}}});

  ASSERT_EQ(out.status, 0u) << out.Describe();
  EXPECT_TRUE(out.Of("docker-machine").empty()) << out.Describe();
  auto post = out.Of("post-install");
  ASSERT_EQ(post.size(), 1u) << out.Describe();
  EXPECT_EQ(post[0]->Get("cwd"), root.At("app\\git"));
  wchar_t system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::string git = root.At("app\\git");
  if (git.find(' ') != std::string::npos) git = "\"" + git + "\"";
  const std::string cmdline = post[0]->Get("cmdline").value_or("");
  if (cmdline.empty() || cmdline == "!CMDCMDLINE!") {
    std::printf("this cmd gives no %%CMDCMDLINE%% (Wine's): its command line is not checked\n");
  } else {
    EXPECT_EQ(cmdline, standin::Utf8(std::wstring(system, n)) + "\\cmd.exe /d /k \"pushd " + git +
                           " && call post-install.bat\"");
  }
}

// Git's post-install script as Git for Windows ships it: it changes to its
// own folder, runs its inner command (Git's bash on the post-install
// steps; here a cmd that ends with the case's code), clears its variable and
// deletes itself on its last line. It has no exit: the code cmd ends with is
// whatever the script's last commands leave, and cmd /k, which keeps running
// after the script, reads its further commands from standard input, which
// the runner gives at its end at once. What must hold everywhere: the script
// runs once, is gone afterwards, and the launcher neither waits for input
// nor fails where the inner command succeeded.
constexpr char kGitPostInstall[] =
    "@REM Runs the post-install steps once, then removes itself.\r\n"
    "@FOR /F \"delims=\" %%D in (\"%~dp0\") do @set cwd=%%~fD\r\n"
    "@cd \"%cwd%\"\r\n"
    "@>>\"%STANDIN_REPORT%\" echo [post-install]\r\n"
    "@>>\"%STANDIN_REPORT%\" echo cwd=%cd%\r\n"
    "@\"%SystemRoot%\\System32\\cmd.exe\" /d /c exit %E2E_INNER_CODE%\r\n"
    "@SET cwd=\r\n"
    "@DEL post-install.bat\r\n";

TEST(LauncherE2e, PostInstallAsGitShipsItRunsOnceAndRemovesItself) {
  struct Case {
    const char* name;
    const char* inner_code;
  } cases[] = {{"InnerCommandSucceeds", "0"}, {"InnerCommandFails", "7"}};
  for (const Case& c : cases) {
    Root root;
    root.AddApp();
    WriteFile(root.At("app\\git\\post-install.bat"), kGitPostInstall);

    Outcome out = RunLauncher(root, {.env = {{"E2E_INNER_CODE", c.inner_code}}});

    auto post = out.Of("post-install");
    ASSERT_EQ(post.size(), 1u) << c.name << ": " << out.Describe();
    EXPECT_EQ(post[0]->Get("cwd"), root.At("app\\git")) << c.name;
    EXPECT_FALSE(Exists(root.At("app\\git\\post-install.bat"))) << c.name;
    const bool succeeded = out.status == 0;
    if (std::string(c.inner_code) == "0" || UnderWine()) {
      // Wine's cmd /k ends with 0 at the end of its input, whatever the
      // script left (its /c does the same for this script): the inner
      // command's failure stays Git's.
      EXPECT_TRUE(succeeded) << c.name << ": " << out.Describe();
    }
    if (succeeded) {
      EXPECT_EQ(out.Of("bash").size(), 1u) << c.name << ": " << out.Describe();
    } else {
      // Windows' cmd may end with the code the script's last commands left
      // (the inner command's: SET and DEL in a .bat leave it as it is).
      std::printf("%s: this cmd ends a script without exit with its inner command's code\n", c.name);
      EXPECT_EQ(out.status, 1u) << c.name;
      ASSERT_FALSE(out.log.empty()) << c.name;
      EXPECT_EQ(out.log.back().message, "Cannot initialize git") << c.name;
      EXPECT_NE(out.log.back().error.find("exit status 7"), std::string::npos) << out.log.back().error;
    }
  }
}

// Creates the folder and its parents, and copies or writes files, through
// the \\?\ form: Windows creates nothing past MAX_PATH otherwise, in a
// program without the long-path opt-in (Windows 10 1607 and later) or on
// older versions.
std::wstring Extended(const std::string& path) { return L"\\\\?\\" + Wide(path); }

void MakeDeepFolders(const std::string& path) {
  for (std::size_t cut = path.find('\\', 3);; cut = path.find('\\', cut + 1)) {
    const std::wstring part = Extended(path.substr(0, cut));
    if (!CreateDirectoryW(part.c_str(), nullptr)) {
      ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << path.substr(0, cut);
    }
    if (cut == std::string::npos) return;
  }
}

void WriteDeepFile(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD n = 0;
  EXPECT_TRUE(::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr));
  CloseHandle(h);
}

// An application folder that may still be a working folder, but so deep
// that the shell's own path, app\git\bin\bash.exe, passes MAX_PATH: the shell
// and then docker-machine start under their paths' short (8.3) forms, or, on
// a volume that keeps no short names, the start fails with an error that
// names the limit.
TEST(LauncherE2e, ShellPathPastMaxPathStartsThroughItsShortName) {
  Root root;
  std::string app = root.dir();
  for (int i = 0; app.size() + 48 + 12 < 250; ++i) {
    app += "\\a folder name long enough to need a short one " + std::to_string(i);
  }
  app += "\\" + std::string(250 - app.size() - 1, 'x');  // 250 characters in all
  const std::string bash = app + "\\git\\bin\\bash.exe";  // 267
  MakeDeepFolders(app + "\\git\\bin");
  ASSERT_TRUE(CopyFileW(Wide(Program(E2E_BASH_STANDIN)).c_str(), Extended(bash).c_str(), FALSE));
  // docker-machine.exe beside start.sh is two characters longer still: the
  // exit action starts it the same way.
  ASSERT_TRUE(CopyFileW(Wide(Program(E2E_DOCKER_MACHINE_STANDIN)).c_str(),
                        Extended(app + "\\docker-machine.exe").c_str(), FALSE));
  WriteDeepFile(app + "\\start.sh", "#!/bin/bash\n");
  root.Config("common:\n  app_path: '" + app + "'\napp:\n  machine:\n    on_exit_stop: true\n");
  const bool short_names = GetShortPathNameW(Extended(bash).c_str(), nullptr, 0) != 0 &&
                           GetShortPathNameW(Extended(bash).c_str(), nullptr, 0) < 250;
  if (short_names && UnderWine()) {
    // Wine's CreateProcessW turns a short program path back into its long
    // form in a buffer of MAX_PATH characters; when the long form does not
    // fit, it goes on with whatever the buffer held, so the start succeeds
    // or fails ("Invalid name") by what was on the stack. Windows starts the
    // short path as given.
    GTEST_SKIP() << "SKIPPED under Wine: its CreateProcessW cannot start a short program path "
                    "whose long form passes MAX_PATH";
  }

  Outcome out = RunLauncher(root);

  if (short_names) {
    ASSERT_EQ(out.status, 0u) << out.Describe();
    auto shell = out.Of("bash");
    ASSERT_EQ(shell.size(), 1u) << out.Describe();
    EXPECT_EQ(shell[0]->Get("cmdline"), ShellCommandLine(app));
    EXPECT_EQ(out.Of("docker-machine").size(), 1u) << out.Describe();
    EXPECT_EQ(out.Find("ERR", "docker-machine command error"), nullptr) << out.Describe();
  } else {
    std::printf("this volume keeps no short names: the start must name the limit\n");
    EXPECT_EQ(out.status, 1u) << out.Describe();
    ASSERT_FALSE(out.log.empty()) << out.Describe();
    EXPECT_EQ(out.log.back().message, "Process failed");
    EXPECT_NE(out.log.back().error.find("program " + bash + ": 267 characters, longer than the 259 "
                                        "Windows allows (MAX_PATH)"),
              std::string::npos)
        << out.log.back().error;
  }
}

// An application folder so deep that it cannot be a working folder: the
// start that needs it fails with an error that names the limit, where a
// generic one would leave the user guessing. Each folder name is already in
// 8.3 form, so no short name helps. The fixture makes the folders through
// the long-path prefix, the one way Windows lets this test program (which
// has no long-path manifest) go past MAX_PATH.
TEST(LauncherE2e, AppFolderTooDeepForAWorkingFolderNamesTheLimit) {
  struct Case {
    bool post_install;
    const char* message;
  } cases[] = {{false, "Process failed"}, {true, "Cannot initialize git"}};
  for (const Case& c : cases) {
    Root root;
    std::string app = root.dir();
    for (int i = 0; i < 30; ++i) app += "\\d" + std::to_string(1000000 + i);
    root.AddApp(app);
    if (c.post_install) root.AddPostInstall(0, app);
    root.Config("common:\n  app_path: '" + app + "'\napp:\n  machine:\n    on_exit_stop: true\n");

    Outcome out = RunLauncher(root);

    EXPECT_EQ(out.status, 1u) << out.Describe();
    EXPECT_TRUE(out.reports.empty()) << out.Describe();
    ASSERT_FALSE(out.log.empty()) << out.Describe();
    const LogEntry& last = out.log.back();
    EXPECT_EQ(last.level, "FTL");
    EXPECT_EQ(last.message, c.message);
    EXPECT_NE(last.error.find("working folder " + app + ": "), std::string::npos) << last.error;
    EXPECT_NE(last.error.find("longer than the 258 Windows allows (MAX_PATH)"), std::string::npos)
        << last.error;
    ASSERT_EQ(out.boxes.size(), 1u) << out.Describe();
    EXPECT_EQ(out.boxes[0].text, BoxText(c.message));
  }
}

// The shell's console. A launcher whose console has a window shares it with
// the shell, which takes its standard handles from it (none are handed over);
// a launcher alone on a console no one can see, or without one, gives the
// shell a console window of its own, where the user can type.
struct ConsoleCase {
  const char* name;
  unsigned long flags;
};

class ShellConsoleTest : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(ShellConsoleTest, ShellHasAConsoleSomeoneCanSee) {
  Root root;
  root.AddApp();

  Outcome out = RunLauncher(root, {.console_flags = GetParam().flags});

  ASSERT_EQ(out.status, 0u) << out.Describe();
  const Block& shell = Shell(out);
  EXPECT_EQ(shell.Get("std"), "console console console");
  EXPECT_EQ(shell.Get("console_window"), "yes");
  // Shared with the launcher, or a console of the shell's own.
  const bool shared = GetParam().flags == CREATE_NEW_CONSOLE;
  EXPECT_EQ(shell.Get("console_processes"), shared ? "2" : "1");
  EXPECT_TRUE(out.boxes.empty()) << out.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, ShellConsoleTest,
    ::testing::Values(ConsoleCase{"WithAWindow", CREATE_NEW_CONSOLE},
                      ConsoleCase{"WithoutAWindow", CREATE_NO_WINDOW},
                      ConsoleCase{"WithoutAConsole", DETACHED_PROCESS}),
    [](const auto& info) { return std::string(info.param.name); });

// A console that another process shares with the launcher is one the user
// types into, hidden or not: a terminal's agent behind its hidden console
// (winpty, ConEmu), or here cmd, which started the launcher on a console of
// its own. The shell stays on it, with cmd and the launcher. Under Wine the
// launcher finds the window of that console not visible, so this is the
// hidden case there (a launcher that went by the window alone gave the
// shell a console of its own).
TEST(LauncherE2e, ShellStaysOnAConsoleAnotherProcessShares) {
  Root root;
  root.AddApp();
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(n, 0u);
  const std::wstring cmd = std::wstring(system, n) + L"\\cmd.exe";
  std::wstring cmdline = L"cmd.exe /d /c \"\"" + Wide(root.At("quayshell.exe")) + L"\"\"";
  std::wstring env = EnvironmentBlock(
      root, {}, {L"MACHINE_", L"DOCKER_", L"E2E_", L"BASH_STANDIN_", L"DM_STANDIN_", L"STANDIN_"});
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(cmd.c_str(), cmdline.data(), nullptr, nullptr, FALSE,
                             CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT, env.data(),
                             Wide(root.dir()).c_str(), &si, &pi))
      << GetLastError();
  CloseHandle(pi.hThread);
  const bool ended = WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(pi.hProcess, 99);
  DWORD status = 99;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  ASSERT_TRUE(ended) << "cmd /c quayshell.exe did not end";
  EXPECT_EQ(status, 0u);

  auto shells = ParseReport(ReadFile(root.Report()));
  ASSERT_EQ(shells.size(), 1u) << ReadFile(root.Report());
  EXPECT_EQ(shells[0].program, "bash");
  EXPECT_EQ(shells[0].Get("std"), "console console console");
  // cmd, the launcher and the shell: one console.
  EXPECT_EQ(shells[0].Get("console_processes"), "3") << ReadFile(root.Report());
}

TEST(LauncherE2e, MissingShellIsFatalWithoutExitAction) {
  Root root;
  root.AddApp();
  std::filesystem::remove(FsPath(root.At("app\\git\\bin\\bash.exe")));
  root.Config("app:\n  machine:\n    on_exit_stop: true\n");

  Outcome out = RunLauncher(root);

  EXPECT_EQ(out.status, 1u) << out.Describe();
  EXPECT_TRUE(out.reports.empty()) << out.Describe();
  ASSERT_FALSE(out.log.empty());
  const LogEntry& last = out.log.back();
  EXPECT_EQ(last.level, "FTL");
  EXPECT_EQ(last.message, "Process failed");
  const std::string prefix = "fork/exec " + root.At("app\\git\\bin\\bash.exe") + ": ";
  EXPECT_EQ(last.error.substr(0, prefix.size()), prefix);
  EXPECT_GT(last.error.size(), prefix.size()) << "no system message";
  EXPECT_EQ(out.Find("INF", "Exiting..."), nullptr) << out.Describe();
  ASSERT_EQ(out.boxes.size(), 1u) << out.Describe();
  EXPECT_EQ(out.boxes[0].title, kBoxTitle);
  EXPECT_EQ(out.boxes[0].text, BoxText("Process failed"));
}

// Where the shell, its scripts and PATH point, and what stays in the root.
struct ShellPlaceCase {
  const char* name;
  std::string yml;  // "@DIR@" stands for the case folder
  std::string app;  // the application folder as configured; "@ROOT@" for the root folder
  std::string app_on_disk;  // the same folder as the system names it
};

class ShellPlaceTest : public ::testing::TestWithParam<ShellPlaceCase> {};

TEST_P(ShellPlaceTest, ShellStartsInTheApplicationFolder) {
  const ShellPlaceCase& c = GetParam();
  Root root;
  auto expand = [&](std::string text) {
    for (auto [key, value] : {std::pair<std::string, std::string>{"@DIR@", root.dir()},
                              {"@ROOT@", root.path()}}) {
      for (size_t p; (p = text.find(key)) != std::string::npos;) text.replace(p, key.size(), value);
    }
    return text;
  };
  const std::string app = expand(c.app);
  const std::string on_disk = expand(c.app_on_disk);
  root.AddApp(on_disk);
  root.AddPostInstall(0, on_disk);
  root.Config(expand(c.yml));

  Outcome out = RunLauncher(root);

  ASSERT_EQ(out.status, 0u) << out.Describe();
  EXPECT_EQ(out.Programs(), (std::vector<std::string>{"post-install", "bash", "docker-machine"}));
  const Block& shell = Shell(out);
  EXPECT_EQ(shell.Get("cmdline"), ShellCommandLine(app));
  EXPECT_EQ(shell.Get("exe"), on_disk + "\\git\\bin\\bash.exe");
  EXPECT_EQ(shell.Get("cwd"), on_disk);
  std::string path = shell.Env("PATH")["PATH"];
  EXPECT_EQ(path.substr(0, app.size() + 1), app + ";");
  EXPECT_EQ(shell.Env("E2E_")["E2E_APP"], app);
  Vars machine = shell.Env("MACHINE_");
  EXPECT_EQ(machine["MACHINE_SHARED_PATH"], root.At("data\\shared"));
  EXPECT_EQ(machine["MACHINE_STORAGE_PATH"], Slashes(root.At("data\\storage")));
  EXPECT_TRUE(IsFolder(root.At("data\\storage")));
  EXPECT_EQ(out.Of("docker-machine").at(0)->Get("exe"), on_disk + "\\docker-machine.exe");
}

INSTANTIATE_TEST_SUITE_P(
    AppPath, ShellPlaceTest,
    ::testing::Values(
        ShellPlaceCase{"ArgsDoNotReachTheShell",
                       "common:\n  args: ['--norc', 'x y']\n  env:\n    E2E_APP: '@APP_PATH@'\n"
                       "app:\n  machine:\n    on_exit_stop: true\n",
                       "@ROOT@\\app", "@ROOT@\\app"},
        ShellPlaceCase{"MovedElsewhere",
                       "common:\n  app_path: '@DIR@\\toolbox'\n  env:\n    E2E_APP: '@APP_PATH@'\n"
                       "app:\n  machine:\n    on_exit_stop: true\n",
                       "@DIR@\\toolbox", "@DIR@\\toolbox"},
        ShellPlaceCase{"TakenVerbatim",
                       "common:\n  app_path: '@DIR@\\moved\\.\\toolbox'\n  env:\n"
                       "    E2E_APP: '@APP_PATH@'\napp:\n  machine:\n    on_exit_stop: true\n",
                       "@DIR@\\moved\\.\\toolbox", "@DIR@\\moved\\toolbox"},
        // Relative: below the root folder, not the launcher's current
        // folder (the case folder, as from a shortcut that starts elsewhere).
        ShellPlaceCase{"Relative",
                       "common:\n  app_path: toolbox\n  env:\n    E2E_APP: '@APP_PATH@'\n"
                       "app:\n  machine:\n    on_exit_stop: true\n",
                       "@ROOT@\\toolbox", "@ROOT@\\toolbox"},
        ShellPlaceCase{"RelativeBesideTheRoot",
                       "common:\n  app_path: ..\\toolbox\n  env:\n    E2E_APP: '@APP_PATH@'\n"
                       "app:\n  machine:\n    on_exit_stop: true\n",
                       "@ROOT@\\..\\toolbox", "@DIR@\\toolbox"}),
    [](const auto& info) { return std::string(info.param.name); });

// Root folders whose names are hard to pass on: blanks, non-ASCII letters,
// and characters that cmd treats specially.
struct RootNameCase {
  const char* name;
  const char* root_name;
  bool post_install;
};

class RootNameTest : public ::testing::TestWithParam<RootNameCase> {};

TEST_P(RootNameTest, EveryPathReachesItsProgramWhole) {
  const RootNameCase& c = GetParam();
  Root root(c.root_name);
  root.AddApp();
  root.AddDecoy();
  if (c.post_install) root.AddPostInstall(0);
  root.Config("app:\n  machine:\n    on_exit_stop: true\n");

  Outcome out = RunLauncher(root);

  EXPECT_TRUE(out.Of("decoy").empty()) << "a command line was split:\n" << out.Describe();
  EXPECT_NE(out.Find("INF", "Root path: " + root.path()), nullptr) << out.Describe();
  if (c.post_install && out.status == 1) {
    // The safe refusal: the script cannot be passed to cmd whole.
    ASSERT_FALSE(out.log.empty());
    EXPECT_EQ(out.log.back().message, "Cannot initialize git") << out.Describe();
    EXPECT_TRUE(out.reports.empty()) << out.Describe();
    ASSERT_EQ(out.boxes.size(), 1u) << out.Describe();
    EXPECT_EQ(out.boxes[0].text, BoxText("Cannot initialize git"));
    return;
  }
  ASSERT_EQ(out.status, 0u) << out.Describe();
  std::vector<std::string> programs = {"bash", "docker-machine"};
  if (c.post_install) programs.insert(programs.begin(), "post-install");
  EXPECT_EQ(out.Programs(), programs) << out.Describe();
  const Block& shell = Shell(out);
  EXPECT_EQ(shell.Get("cmdline"), ShellCommandLine(root.At("app")));
  EXPECT_EQ(shell.Get("cwd"), root.At("app"));
  EXPECT_EQ(shell.Env("MACHINE_"), MachineVars(root));
  EXPECT_TRUE(out.boxes.empty()) << out.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Names, RootNameTest,
    ::testing::Values(
        RootNameCase{"BlanksAndLetters", "Docker Tools \xc3\x84\xc3\xb6\xc3\xbc \xc3\x9f \xe6\x9d\xb1\xe4\xba\xac", true},
        RootNameCase{"CmdSpecials", "Dock & decoy (x86) 100% ^x", false},
        RootNameCase{"CmdSpecialsWithPostInstall", "Dock & decoy (x86) 100% ^x", true},
        RootNameCase{"PercentVariable", "Dock %OS% & decoy", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
