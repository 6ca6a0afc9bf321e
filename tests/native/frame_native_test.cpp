// The frame's start-up in the native build: the launcher built for this
// system, run in fixture root folders the way a user starts it (full path,
// path with "." and "..", bare name through PATH), with a shell script as
// Git Bash. The box goes to standard error here.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "nomadkit/proc/exec.h"
#include "nomadkit/sys/env.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/testing/temp_dir.h"

namespace {

using nomadkit::proc::Cmd;
using nomadkit::proc::CmdOptions;
namespace sys = nomadkit::sys;

constexpr const char* kInfo =
    R"({"version": "19.03.1", "Release": "1", "DATE": "2019-08-01", "publisher": "Docker",)"
    R"( "url": "https://docker.com", "nomadkit_version": "1.0.0", "extra": [1]})";

// A root folder with the launcher, its metadata and a Git Bash stand-in that
// records its arguments and working folder.
class RootFolder {
 public:
  RootFolder() {
    root_ = dir_.Join("root folder \xC3\xA4");
    EXPECT_FALSE(sys::MkdirAll(root_ + "/app/git/bin"));
    auto [exe, err] = sys::ReadFile(QUAYSHELL_NATIVE);
    EXPECT_FALSE(err) << err.message();
    Write("quayshell", exe);
    chmod((root_ + "/quayshell").c_str(), 0755);
    Write("nomadinfo.json", kInfo);
    Write("app/git/bin/bash.exe",
          "#!/bin/sh\n{ echo \"args=$*\"; echo \"cwd=$(pwd)\"; echo \"name=$MACHINE_NAME\"; } > \"$0.report\"\n");
    chmod((root_ + "/app/git/bin/bash.exe").c_str(), 0755);
  }

  void Write(const std::string& name, const std::string& data) const {
    EXPECT_FALSE(sys::WriteFile(root_ + "/" + name, data));
  }
  std::string Read(const std::string& name) const { return sys::ReadFile(root_ + "/" + name).value; }
  const std::string& root() const { return root_; }
  const nomadkit::testutil::TempDir& dir() const { return dir_; }

 private:
  nomadkit::testutil::TempDir dir_{"nk frame"};
  std::string root_;
};

TEST(FrameNativeTest, RootFolderFromTheProgramPathAsStarted) {
  RootFolder f;
  const std::string forms[] = {
      f.root() + "/quayshell",
      f.root() + "/./app/..//quayshell",
      f.root() + "\\quayshell",
  };
  for (const std::string& command : forms) {
    auto [res, err] = Cmd(CmdOptions{command, {}, f.dir().path(), true});
    ASSERT_FALSE(err) << command << ": " << err.message() << "\n" << res.Stderr;
    std::string log = f.Read("log/quayshell.log");
    EXPECT_NE(log.find("INF nomadkit/nomadkit.cpp"), std::string::npos) << log;
    EXPECT_NE(log.find("> Root path: " + f.root() + "\n"), std::string::npos) << command << "\n" << log;
    EXPECT_NE(log.find("> Starting Docker Toolbox 19.03.1-1 (nomadkit 1.0.0)...\n"), std::string::npos);
    EXPECT_NE(log.find("> Release date: 2019-08-01\n"), std::string::npos);
    EXPECT_NE(log.find("> Publisher: Docker (https://docker.com)\n"), std::string::npos);
    std::string report = f.Read("app/git/bin/bash.exe.report");
    EXPECT_NE(report.find("args=--login -i " + f.root() + "/app/start.sh"), std::string::npos) << report;
    EXPECT_NE(report.find("cwd=" + f.root() + "/app\n"), std::string::npos) << report;
    EXPECT_NE(report.find("name=default\n"), std::string::npos) << report;
    ASSERT_FALSE(sys::Remove(f.root() + "/log/quayshell.log"));
  }
}

TEST(FrameNativeTest, BareNameFindsTheProgramsOwnFolder) {
  RootFolder f;
  std::string old_path = sys::GetEnv("PATH").value_or("");
  ASSERT_FALSE(sys::SetEnv("PATH", f.root() + ":" + old_path));

  // Started by its bare name through PATH, from the root folder and from
  // another folder alike; nothing is written in the other folder.
  std::string elsewhere = f.dir().Join("elsewhere");
  ASSERT_FALSE(sys::MkdirAll(elsewhere));
  for (const std::string& cwd : {f.root(), elsewhere}) {
    auto [res, err] = Cmd(CmdOptions{"quayshell", {}, cwd, true});
    EXPECT_FALSE(err) << cwd << ": " << err.message() << "\n" << res.Stderr;
    EXPECT_NE(f.Read("log/quayshell.log").find("> Root path: " + f.root() + "\n"), std::string::npos)
        << cwd;
    ASSERT_FALSE(sys::Remove(f.root() + "/log/quayshell.log"));
  }
  ASSERT_FALSE(sys::SetEnv("PATH", old_path));
  EXPECT_TRUE(sys::Stat(elsewhere + "/log").err.IsNotExist());
}

// SIGINT while the shell runs is the shell's: the launcher waits on, and
// when the shell ends it logs "Exiting..." and ends with status 0.
TEST(FrameNativeTest, InterruptWhileTheShellRunsLeavesTheLauncherWaiting) {
  RootFolder f;
  f.Write("app/git/bin/bash.exe",
          "#!/bin/sh\ntouch \"$0.started\"\n"
          "while [ ! -e \"$0.release\" ]; do sleep 0.05; done\n");
  chmod((f.root() + "/app/git/bin/bash.exe").c_str(), 0755);
  const std::string shell = f.root() + "/app/git/bin/bash.exe";

  std::string exe = f.root() + "/quayshell";
  char* argv[] = {exe.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);
  for (int i = 0; i < 600 && sys::Stat(shell + ".started").err; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(sys::Stat(shell + ".started").err) << "the shell never started";

  ASSERT_EQ(kill(pid, SIGINT), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the launcher ended on SIGINT";
  f.Write("app/git/bin/bash.exe.release", "");
  if (waitpid(pid, &status, 0) == pid) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_NE(f.Read("log/quayshell.log").find("> Exiting...\n"), std::string::npos)
      << f.Read("log/quayshell.log");
}

}  // namespace
