// Docker Toolbox's own start.sh (19.03.1, as it ships) run by a real shell:
// quayshell.exe starts BusyBox's bash on it, start.sh finds the real
// docker-machine.exe and a stateful VBoxManage stand-in, and creates the
// machine with quayshell.yml's settings in the root's data\storage. Neither
// start.sh nor the real programs are part of the repository: they lie in the
// shared tools folder beside the source tree, and the test says it was
// skipped without them.
//
// The stand-in VirtualBox starts no virtual machine, so `docker-machine
// create` fails at `startvm`, start.sh ends there (set -e) and its EXIT trap
// reads the line the launcher's standard input holds: the run ends by
// itself, with everything up to and including the create done.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/e2e/text.h"
#include "tests/e2e/toolbox_calls.h"
#include "tests/standins/report.h"

namespace e2e {
namespace {

// A file of the shared tools folder beside the source tree; nullopt when it
// is not there.
std::optional<std::string> SharedTool(const std::string& rel) {
  const std::string path = Join(BuildPath(E2E_SOURCE_DIR "/../shared/tools"), rel);
  if (!Exists(path)) return std::nullopt;
  return path;
}

// A copy of a shared tool, writable: the shared folder's files are
// read-only, which would keep the case folder from being removed.
void CopyTool(const std::string& from, const std::string& to) {
  Copy(from, to);
  SetFileAttributesW(FsPath(to).c_str(), FILE_ATTRIBUTE_NORMAL);
}

std::string Describe(const Outcome& out) {
  return out.Describe() + "\nconsole:\n" + out.console + "\n" + DescribeCalls(out.reports);
}

TEST(StartShE2e, TheStockStartScriptCreatesTheConfiguredMachine) {
  const auto start_sh = SharedTool("docker-toolbox/start.sh");
  const auto busybox = SharedTool("busybox-w32/busybox.exe");
  const auto docker_machine = SharedTool("docker-machine/docker-machine.exe");
  if (!start_sh || !busybox || !docker_machine) {
    GTEST_SKIP() << "SKIPPED: start.sh, busybox.exe or docker-machine.exe is missing from "
                 << BuildPath(E2E_SOURCE_DIR "/../shared/tools");
  }
  Root root;
  Copy(Program(E2E_BUSYBOX_BASH), root.At("app\\git\\bin\\bash.exe"));
  CopyTool(*busybox, root.At("app\\git\\bin\\busybox.exe"));
  CopyTool(*start_sh, root.At("app\\start.sh"));
  CopyTool(*docker_machine, root.At("app\\docker-machine.exe"));
  const std::string image = FakeImage();
  WriteFile(root.At("app\\boot2docker.iso"), image);
  const std::string vbox = Join(root.dir(), "Oracle VirtualBox");
  Copy(Program(E2E_VBOXMANAGE_STANDIN), Join(vbox, "VBoxManage.exe"));
  const std::string state = Join(root.dir(), "vbox-state");
  std::filesystem::create_directories(FsPath(state));
  // Every setting away from its default; a small disk, which docker-machine
  // writes whole through a pipe.
  root.Config(
      "app:\n  machine:\n    name: qs-e2e\n    host_cidr: 192.168.213.1/24\n    cpu: 2\n    ram: 1536\n"
      "    disk: 24\n    shared_name: work\n");

  // What only the test adds: VirtualBox's folder as its installer sets it
  // (with the closing backslash start.sh expects), the stand-in's state, no
  // VT-x check, and proxies that reach nothing, which start.sh passes on.
  Outcome out = RunLauncher(root, {.env = {{"VBOX_MSI_INSTALL_PATH", vbox + "\\"},
                                           {"VBOX_INSTALL_PATH", std::nullopt},
                                           {"VBOXMANAGE_STANDIN_STATE", state},
                                           {"VIRTUALBOX_NO_VTX_CHECK", "1"},
                                           {"HTTP_PROXY", "http://127.0.0.1:9"},
                                           {"HTTPS_PROXY", std::nullopt},
                                           {"NO_PROXY", std::nullopt},
                                           {"MACHINE_BUGSNAG_API_TOKEN", "no-report"}}});
  const std::string context = Describe(out);
  std::printf("%s", context.c_str());  // what the real programs did, in the test's output
  ASSERT_EQ(out.status, 0u) << context;
  EXPECT_TRUE(out.boxes.empty()) << context;
  // start.sh got past its checks for docker-machine and VBoxManage.
  EXPECT_EQ(out.console.find("is not installed"), std::string::npos) << context;

  // docker-machine create, as start.sh runs it, with every setting.
  const std::string machine_dir = root.At("data\\storage\\machines\\qs-e2e");
  auto createvm = Calls(out.reports, {"createvm"});
  ASSERT_EQ(createvm.size(), 1u) << context;
  EXPECT_EQ(Option(createvm[0], "--name"), "qs-e2e") << context;
  EXPECT_EQ(PathKey(Option(createvm[0], "--basefolder")), PathKey(machine_dir)) << context;
  bool sized = false;
  for (const auto& call : Calls(out.reports, {"modifyvm", "qs-e2e"})) {
    if (Option(call, "--cpus") == "<none>") continue;
    sized = true;
    EXPECT_EQ(Option(call, "--cpus"), "2") << context;
    EXPECT_EQ(Option(call, "--memory"), "1536") << context;
  }
  EXPECT_TRUE(sized) << context;
  auto disk = Calls(out.reports, {"convertfromraw", "stdin"});
  ASSERT_EQ(disk.size(), 1u) << context;
  EXPECT_EQ(disk[0].at(3), std::to_string(24ull << 20)) << context;
  auto ipconfig = Calls(out.reports, {"hostonlyif", "ipconfig"});
  ASSERT_EQ(ipconfig.size(), 1u) << context;
  EXPECT_EQ(Option(ipconfig[0], "--ip"), "192.168.213.1") << context;
  EXPECT_EQ(Option(ipconfig[0], "--netmask"), "255.255.255.0") << context;
  auto share = Calls(out.reports, {"sharedfolder", "add", "qs-e2e"});
  ASSERT_EQ(share.size(), 1u) << context;
  EXPECT_EQ(Option(share[0], "--name"), "work") << context;
  EXPECT_EQ(PathKey(Option(share[0], "--hostpath")), PathKey(root.At("data\\shared"))) << context;
  // The stand-in starts no virtual machine: create got that far.
  EXPECT_EQ(Calls(out.reports, {"startvm", "qs-e2e"}).size(), 1u) << context;

  // The machine lies in the root's storage folder, with start.sh's proxy
  // setting for its engine and the seeded image.
  const std::string config = ReadFile(Join(machine_dir, "config.json"));
  EXPECT_NE(config.find("HTTP_PROXY=http://127.0.0.1:9"), std::string::npos) << config;
  EXPECT_EQ(ReadFile(Join(machine_dir, "boot2docker.iso")), image);
}

}  // namespace
}  // namespace e2e
