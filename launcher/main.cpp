// quayshell: the portable launcher for Docker Toolbox. It prepares the data
// folders, Git's post-install step, the Docker machine's settings and PATH,
// runs Git Bash on Docker Toolbox's start.sh in its own console, and stops or
// removes the Docker machine when the user leaves the shell.
#include <memory>
#include <string>
#include <vector>

#include "launcher/machine_settings.h"
#include "launcher/shell.h"
#include "nomadkit/console/exit_status.h"
#include "nomadkit/console/interrupt.h"
#include "nomadkit/fatal.h"
#include "nomadkit/nomadkit.h"
#include "nomadkit/proc/exec.h"
#include "nomadkit/sys/dll_search.h"
#include "nomadkit/sys/env.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/workdir.h"
#include "nomadkit/utl/file.h"
#include "nomadkit/utl/os.h"

namespace quayshell {
namespace {

using nomadkit::Fatal;
using nomadkit::Log;
using nomadkit::logging::LogLevel;
namespace utl = nomadkit::utl;

// path as it is when absolute, else made absolute against the current folder
// (an app_path such as "D:toolbox" names a folder relative to a drive's own).
std::string Absolute(const std::string& path) {
  if (nomadkit::sys::IsAbs(path)) return path;
  auto [abs, err] = nomadkit::sys::Abs(path);
  return err ? path : abs;
}

// Stops or removes the Docker machine, as the settings ask.
void ExitAction(const config& cfg) {
  Log->begin(LogLevel::kInfo).send("Exiting...");
  std::vector<std::string> exitArgs;
  if (cfg.Machine.OnExitRemove) {
    exitArgs = {"rm", "-f", cfg.Machine.Name};
  } else if (cfg.Machine.OnExitStop) {
    exitArgs = {"stop", cfg.Machine.Name};
  } else {
    return;
  }
  if (nomadkit::Error err = nomadkit::proc::QuickCmd("docker-machine", exitArgs)) {
    Log->begin(LogLevel::kError).attachError(err).send("docker-machine command error");
  }
}

int Main() {
  nomadkit::sys::RestrictDllSearch();  // before anything can load a DLL
  nomadkit::console::ExitOnInterrupt();

  config cfg;
  auto [app, err] = nomadkit::NewWithCfg("quayshell", "Docker Toolbox", &cfg);
  if (err) Fatal(err, "Cannot initialize application. See log file for more info.");

  utl::CreateFolder({app->DataPath});
  app->Process = utl::PathJoin({app->AppPath, "git", "bin", "bash.exe"});
  std::string sharedPath = utl::CreateFolder({app->DataPath, "shared"});
  std::string storagePath = utl::CreateFolder({app->DataPath, "storage"});

  std::string postInstallGit = utl::PathJoin({app->AppPath, "git", "post-install.bat"});
  if (!nomadkit::sys::Stat(postInstallGit).err) {
    Log->begin(LogLevel::kInfo).send("Initializing git...");
    // cmd runs in the application folder, or in the system folder when that
    // is on a network share, which cmd refuses as its current folder; so the
    // script goes by its full path. /d leaves out the AutoRun commands of the
    // user's cmd settings.
    std::string cmdDir =
        nomadkit::sys::FolderForCmd(Absolute(app->AppPath), nomadkit::sys::SystemFolder());
    if (nomadkit::Error perr =
            nomadkit::proc::QuickCmd("cmd", {"/d", "/k", Absolute(postInstallGit)}, cmdDir)) {
      Fatal(perr, "Cannot initialize git");
    }
  }

  Log->begin(LogLevel::kInfo).send("Setting machine environment...");
  const machine& m = cfg.Machine;
  utl::OverrideEnv("MACHINE_NAME", m.Name);
  utl::OverrideEnv("MACHINE_HOST_CIDR", m.HostCIDR);
  utl::OverrideEnv("MACHINE_CPU", std::to_string(m.CPU));
  utl::OverrideEnv("MACHINE_RAM", std::to_string(m.Ram));
  utl::OverrideEnv("MACHINE_DISK", std::to_string(m.Disk));
  utl::OverrideEnv("MACHINE_STORAGE_PATH", utl::FormatUnixPath(storagePath));
  utl::OverrideEnv("MACHINE_SHARED_NAME", m.SharedName);
  utl::OverrideEnv("MACHINE_SHARED_PATH", sharedPath);

  Log->begin(LogLevel::kInfo).send("Adding app to PATH...");
  std::string path = nomadkit::sys::GetEnv("PATH").value_or("");
  utl::OverrideEnv("PATH", app->AppPath + ";" + path);

  Log->begin(LogLevel::kInfo).send("Starting up the shell... ");
  std::string cmdline = " --login -i \"" + utl::PathJoin({app->AppPath, "start.sh"}) + "\"";

  auto [shell, serr] = Shell::Start(app->Process, cmdline, app->AppPath);
  if (serr) Fatal(serr, "Process failed");
  if (nomadkit::Error werr = shell.Wait()) {
    Log->begin(LogLevel::kError).attachError(werr).send("Process failed");
  }

  ExitAction(cfg);
  return nomadkit::console::kExitOk;
}

}  // namespace
}  // namespace quayshell

int main() { return quayshell::Main(); }
