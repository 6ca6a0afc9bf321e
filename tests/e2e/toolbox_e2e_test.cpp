// Docker Toolbox's own programs driven by what quayshell.exe hands the
// shell: the variables start.sh and docker-machine read, VirtualBox's folder,
// the machine image in docker-machine's cache; and the real docker-machine
// creating the machine from exactly the shell's environment against a
// VBoxManage stand-in that records every call.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/e2e/text.h"
#include "tests/e2e/toolbox_calls.h"
#include "tests/standins/report.h"

namespace e2e {
namespace {

// The shell's environment, as the bash stand-in wrote it
// (BASH_STANDIN_ENV_FILE): the raw block, and by name.
struct ShellEnv {
  // Kept in UTF-16 as read, so the create test can hand it unchanged to another program as its
  // environment.
  std::wstring block;
  Vars vars;
};

// Splits the block into its NUL-ended entries until an empty one or the end of the data. A missing
// file reads as empty and gives no variables, which a caller can test for.
ShellEnv ReadShellEnv(const std::string& path) {
  ShellEnv env;
  const std::string bytes = ReadFile(path);
  env.block.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  for (size_t at = 0; at < env.block.size() && env.block[at] != L'\0';) {
    // Built from a pointer, the entry stops at its NUL, and at moves just past it. For A=1, NUL,
    // B=2, NUL, NUL the entries start at 0 and 4, and at 8 the closing NUL ends the loop.
    const std::wstring entry(env.block.c_str() + at);
    at += entry.size() + 1;
    // The search starts at 1 because Windows keeps per-drive folders under names that begin with
    // an equals sign: =C:=C:\dir gives the name =C: and the value C:\dir.
    const size_t eq = entry.find(L'=', 1);
    if (eq != std::wstring::npos) {
      env.vars[standin::Utf8(entry.substr(0, eq))] = standin::Utf8(entry.substr(eq + 1));
    }
  }
  return env;
}

// VirtualBox outside the root: the VBoxManage stand-in, with the installer's
// trailing backslash.
std::string AddVirtualBox(const Root& root) {
  const std::string dir = Join(root.dir(), "Oracle VirtualBox");
  std::filesystem::create_directories(FsPath(dir));
  std::filesystem::copy_file(FsPath(Program(E2E_VBOXMANAGE_STANDIN)), FsPath(Join(dir, "VBoxManage.exe")),
                             std::filesystem::copy_options::overwrite_existing);
  return dir + "\\";
}

// Where the real docker-machine.exe is: QUAYSHELL_DOCKER_MACHINE_DIR, by
// default the shared tools folder beside the source tree, and the machine's
// shared tools folder.
std::vector<std::string> DockerMachinePlaces() {
  std::vector<std::string> places;
  const std::string configured = standin::Utf8(standin::Env(L"QUAYSHELL_DOCKER_MACHINE_DIR"));
  // The configured folder replaces the default one and is tried first; the fixed folder below is
  // tried either way.
  places.push_back(BuildPath(configured.empty() ? E2E_SOURCE_DIR "/../shared/tools/docker-machine" : configured));
  places.push_back(BuildPath("/work/shared/tools/docker-machine"));
  return places;
}

std::optional<std::string> RealDockerMachine() {
  // The first folder that holds the program wins; nullopt makes the create test skip itself rather
  // than fail.
  for (const std::string& dir : DockerMachinePlaces()) {
    if (Exists(Join(dir, "docker-machine.exe"))) return Join(dir, "docker-machine.exe");
  }
  return std::nullopt;
}



TEST(ToolboxE2e, TheRealDockerMachineCreatesTheConfiguredMachineInTheRoot) {
  const std::optional<std::string> docker_machine = RealDockerMachine();
  if (!docker_machine) {
    std::string where;
    for (const std::string& dir : DockerMachinePlaces()) where += " " + dir;
    GTEST_SKIP() << "SKIPPED: no real docker-machine.exe in" << where
                 << " (set QUAYSHELL_DOCKER_MACHINE_DIR to its folder)";
  }
  Root root;
  root.AddApp();
  std::filesystem::copy_file(FsPath(*docker_machine), FsPath(root.At("app\\docker-machine.exe")),
                             std::filesystem::copy_options::overwrite_existing);
  const std::string image = FakeImage();
  WriteFile(root.At("app\\boot2docker.iso"), image);
  const std::string vbox = AddVirtualBox(root);
  const std::string state = Join(root.dir(), "vbox-state");
  std::filesystem::create_directories(FsPath(state));
  // A small disk: docker-machine writes all of it through a pipe.
  root.Config(
      "app:\n  machine:\n    name: qs-e2e\n    host_cidr: 192.168.213.1/24\n    cpu: 2\n    ram: 1536\n"
      "    disk: 24\n    shared_name: work\n");
  const std::string env_file = Join(root.dir(), "shell-env.bin");

  // What only the test adds, through the launcher so the shell has it too:
  // no VT-x check, nothing that reaches the network.
  Outcome out = RunLauncher(root, {.env = {{"BASH_STANDIN_ENV_FILE", env_file},
                                           {"VBOX_MSI_INSTALL_PATH", vbox},
                                           {"VBOX_INSTALL_PATH", std::nullopt},
                                           {"VBOXMANAGE_STANDIN_STATE", state},
                                           {"VIRTUALBOX_NO_VTX_CHECK", "1"},
                                           {"HTTP_PROXY", "http://127.0.0.1:9"},
                                           {"HTTPS_PROXY", "http://127.0.0.1:9"},
                                           {"NO_PROXY", std::nullopt},
                                           {"MACHINE_BUGSNAG_API_TOKEN", "no-report"}}});
  ASSERT_EQ(out.status, 0u) << out.Describe();
  ShellEnv shell = ReadShellEnv(env_file);
  ASSERT_FALSE(shell.vars.empty()) << "the shell wrote no environment";
  EXPECT_EQ(shell.vars["DOCKER_TOOLBOX_INSTALL_PATH"], root.At("app"));
  EXPECT_EQ(shell.vars["DOCKER_MACHINE_NAME"], "qs-e2e");

  // As start.sh runs it.
  const std::string program = shell.vars["DOCKER_TOOLBOX_INSTALL_PATH"] + "\\docker-machine.exe";
  ProgramRun create = RunToFile(program, "create -d virtualbox qs-e2e", root.At("app"), shell.block,
                                Join(root.dir(), "docker-machine-out.txt"), CREATE_NO_WINDOW);
  // The report file is read after docker-machine has run, as the launcher's Outcome was complete
  // before its calls were made.
  const std::vector<Block> reports = ParseReport(ReadFile(root.Report()));
  const std::string context = "docker-machine create:\n" + create.out + "\n" + DescribeCalls(reports);
  std::printf("%s", context.c_str());  // what the real program did, in the test's output

  // The stand-in starts no virtual machine: create gets that far.
  ASSERT_EQ(Calls(reports, {"startvm", "qs-e2e"}).size(), 1u) << context;
  const std::string machine_dir = root.At("data\\storage\\machines\\qs-e2e");
  auto createvm = Calls(reports, {"createvm"});
  ASSERT_EQ(createvm.size(), 1u) << context;
  EXPECT_EQ(PathKey(Option(createvm[0], "--basefolder")), PathKey(machine_dir)) << context;
  EXPECT_EQ(Option(createvm[0], "--name"), "qs-e2e");

  // modifyvm may be called more than once, and calls without --cpus are passed over. sized shows
  // that a sizing call was there at all; without it the loop could pass with nothing checked.
  bool sized = false;
  for (const auto& call : Calls(reports, {"modifyvm", "qs-e2e"})) {
    if (Option(call, "--cpus") == "<none>") continue;
    sized = true;
    EXPECT_EQ(Option(call, "--cpus"), "2") << context;
    EXPECT_EQ(Option(call, "--memory"), "1536") << context;
  }
  EXPECT_TRUE(sized) << context;

  auto disk = Calls(reports, {"convertfromraw", "stdin"});
  ASSERT_EQ(disk.size(), 1u) << context;
  // The disk is configured in megabytes and passed in bytes: 24 << 20 is 25165824. Argument 2 is
  // the file to be written and argument 3 its size; at() throws if the call is shorter.
  EXPECT_EQ(disk[0].at(3), std::to_string(24ull << 20)) << context;
  // A prefix test: rfind from position 0 gives 0 only when the path begins so. The closing
  // backslash keeps a folder such as qs-e2e2 from matching.
  EXPECT_EQ(PathKey(disk[0].at(2)).rfind(PathKey(machine_dir + "\\"), 0), 0u) << context;
  for (const Block& b : reports) {
    if (b.program == "vboxmanage" && b.Get("arg") == "convertfromraw") {
      EXPECT_EQ(b.Get("stdin_bytes"), std::to_string(24ull << 20)) << "the disk came whole through standard input";
    }
  }

  auto ipconfig = Calls(reports, {"hostonlyif", "ipconfig"});
  ASSERT_EQ(ipconfig.size(), 1u) << context;
  EXPECT_EQ(Option(ipconfig[0], "--ip"), "192.168.213.1") << context;
  // The /24 of host_cidr as a mask: 24 set bits are three times 255.
  EXPECT_EQ(Option(ipconfig[0], "--netmask"), "255.255.255.0") << context;

  auto share = Calls(reports, {"sharedfolder", "add", "qs-e2e"});
  ASSERT_EQ(share.size(), 1u) << context;
  EXPECT_EQ(Option(share[0], "--name"), "work") << context;
  EXPECT_EQ(PathKey(Option(share[0], "--hostpath")), PathKey(root.At("data\\shared"))) << context;

  // The image: seeded by the launcher, copied by docker-machine into the
  // machine's folder, never downloaded.
  EXPECT_NE(out.Find("INF", "Copying boot2docker.iso into " + root.At("data\\storage\\cache") + "..."), nullptr)
      << out.Describe();
  EXPECT_EQ(ReadFile(root.At("data\\storage\\cache\\boot2docker.iso")), image);
  // The first letter is left out so that both Downloading and downloading are found.
  EXPECT_EQ(create.out.find("ownloading"), std::string::npos) << context;
  bool attached = false;
  for (const auto& call : Calls(reports, {"storageattach", "qs-e2e"})) {
    // Other attachments, such as a hard disk, are passed over; attached makes sure the loop met a
    // DVD drive at all.
    if (Option(call, "--type") != "dvddrive") continue;
    attached = true;
    EXPECT_EQ(PathKey(Option(call, "--medium")), PathKey(machine_dir + "\\boot2docker.iso")) << context;
  }
  EXPECT_TRUE(attached) << context;
  EXPECT_EQ(ReadFile(machine_dir + "\\boot2docker.iso"), image);
}

// An installed Docker Toolbox's values do not win; the configuration's do.
TEST(ToolboxE2e, InheritedValuesReplacedConfiguredOnesKept) {
  Root root;
  root.AddApp();
  root.Config(
      "common:\n  env:\n    virtualbox_share_folder: 'C:\\Users:c/Users'\n"
      "app:\n  machine:\n    name: dev\n    cpu: 2\n");
  const std::string env_file = Join(root.dir(), "shell-env.bin");
  // The four inherited Toolbox values all differ from what is expected below, so one that leaked
  // through would show: cpu 8 against the configured 2, disk 100000 against 20000, for which the
  // configuration gives nothing.
  Outcome out = RunLauncher(root, {.env = {{"BASH_STANDIN_ENV_FILE", env_file},
                                           {"DOCKER_TOOLBOX_INSTALL_PATH", "C:\\Program Files\\Docker Toolbox"},
                                           {"DOCKER_MACHINE_NAME", "default"},
                                           {"VIRTUALBOX_CPU_COUNT", "8"},
                                           {"VIRTUALBOX_DISK_SIZE", "100000"}}});
  ASSERT_EQ(out.status, 0u) << out.Describe();
  Vars vars = ReadShellEnv(env_file).vars;
  EXPECT_EQ(vars["DOCKER_TOOLBOX_INSTALL_PATH"], root.At("app"));
  EXPECT_EQ(vars["DOCKER_MACHINE_NAME"], "dev");
  EXPECT_EQ(vars["VIRTUALBOX_CPU_COUNT"], "2");
  // Memory, disk and address are not configured, so these are the launcher's defaults; an unset
  // setting does not fall back to the inherited value.
  EXPECT_EQ(vars["VIRTUALBOX_MEMORY_SIZE"], "1024");
  EXPECT_EQ(vars["VIRTUALBOX_DISK_SIZE"], "20000");
  EXPECT_EQ(vars["VIRTUALBOX_HOSTONLY_CIDR"], "192.168.99.1/24");
  EXPECT_EQ(vars["virtualbox_share_folder"], "C:\\Users:c/Users");
  // The configured name in lower case is the one that stays. Windows takes both spellings as one
  // variable, so a second entry in upper case would compete with it.
  EXPECT_EQ(vars.count("VIRTUALBOX_SHARE_FOLDER"), 0u);
  EXPECT_EQ(vars["MACHINE_NAME"], "dev");
}

TEST(ToolboxE2e, TheSharedFolderAndTheInstallPathFromTheRoot) {
  Root root;
  root.AddApp();
  const std::string env_file = Join(root.dir(), "shell-env.bin");
  Outcome out = RunLauncher(root, {.env = {{"BASH_STANDIN_ENV_FILE", env_file}}});
  ASSERT_EQ(out.status, 0u) << out.Describe();
  Vars vars = ReadShellEnv(env_file).vars;
  // The value joins the folder on the host and the share's name with a colon, so here the name is
  // shared.
  EXPECT_EQ(vars["VIRTUALBOX_SHARE_FOLDER"], root.At("data\\shared") + ":shared");
  EXPECT_EQ(vars["DOCKER_TOOLBOX_INSTALL_PATH"], root.At("app"));
  EXPECT_EQ(vars["DOCKER_MACHINE_NAME"], "default");
  EXPECT_FALSE(Exists(root.At("data\\storage\\cache"))) << "nothing to seed, nothing made";
  for (const LogEntry& e : out.log) EXPECT_EQ(e.message.find("boot2docker"), std::string::npos) << e.message;
}

// The release zip's nomadinfo.json, as shipped, is the fixture's and starts the
// launcher.
TEST(ToolboxE2e, TheShippedMetadataStarts) {
  const std::string shipped = ReadFile(Program(E2E_RELEASE_NOMADINFO));
  if (shipped.empty()) GTEST_SKIP() << "SKIPPED: the build's nomadinfo.json is not here";
  // Every fixture root folder holds this same file.
  EXPECT_EQ(shipped, kInfo);
  Root root;
  root.AddApp();
  root.Info(shipped);
  Outcome out = RunLauncher(root);
  ASSERT_EQ(out.status, 0u) << out.Describe();
  bool banner = false;
  // The blank at the end closes the release number: 19.03.1-10 would not match.
  for (const LogEntry& e : out.log) banner = banner || e.message.rfind("Starting Docker Toolbox 19.03.1-1 ", 0) == 0;
  EXPECT_TRUE(banner) << out.Describe();
  EXPECT_EQ(out.Programs(), std::vector<std::string>{"bash"}) << out.Describe();
}

TEST(ToolboxE2e, ACopyThatFailsIsAnErrorAndTheShellStillStarts) {
  Root root;
  root.AddApp();
  WriteFile(root.At("app\\boot2docker.iso"), FakeImage());
  // WriteFile creates data\storage and then puts a file at the cache path, so the folder cannot be
  // made and the copy has to fail.
  WriteFile(root.At("data\\storage\\cache"), "a file where the cache folder belongs");
  Outcome out = RunLauncher(root);
  ASSERT_EQ(out.status, 0u) << out.Describe();
  const std::string cache = root.At("data\\storage\\cache");
  EXPECT_NE(out.Find("INF", "Copying boot2docker.iso into " + cache + "..."), nullptr) << out.Describe();
  EXPECT_NE(out.Find("ERR", "Cannot copy boot2docker.iso into " + cache), nullptr) << out.Describe();
  EXPECT_EQ(out.Programs(), std::vector<std::string>{"bash"}) << out.Describe();
  // A failed copy goes to the log alone, without a message box, and the run still ends with status
  // 0.
  EXPECT_TRUE(out.boxes.empty()) << out.Describe();
}

}  // namespace
}  // namespace e2e
