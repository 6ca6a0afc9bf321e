// quayshell: the portable launcher for Docker Toolbox. It prepares the data
// folders, Git's post-install step, the Docker machine's settings and PATH,
// runs Git Bash on Docker Toolbox's start.sh in its own console, and stops or
// removes the Docker machine when the user leaves the shell.
#include <memory>
#include <string>
#include <vector>

#include "launcher/shell.h"
#include "nomadkit/console/exit_status.h"
#include "nomadkit/console/interrupt.h"
#include "nomadkit/fatal.h"
#include "nomadkit/nomadkit.h"
#include "nomadkit/proc/cmdline.h"
#include "nomadkit/proc/exec.h"
#include "nomadkit/sys/dll_search.h"
#include "nomadkit/sys/env.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/workdir.h"
#include "nomadkit/utl/file.h"
#include "nomadkit/utl/os.h"
#include "toolbox/image_cache.h"
#include "toolbox/machine_env.h"
#include "toolbox/machine_folders.h"
#include "toolbox/machine_settings.h"
#include "toolbox/virtualbox.h"

namespace quayshell {
namespace {

using nomadkit::Fatal;
using nomadkit::Log;
using nomadkit::logging::LogLevel;
using toolbox::config;
namespace utl = nomadkit::utl;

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
  if (nomadkit::Error err = nomadkit::proc::QuickCmd("docker-machine", exitArgs, {}, nomadkit::proc::TextEncoding::Utf8)) {
    Log->begin(LogLevel::kError).attachError(err).send("docker-machine command error");
  }
}

// docker-machine's image cache gets the application folder's boot2docker.iso
// when it has none, so the machine is created without a download.
void SeedMachineImage(const nomadkit::App& app) {
  auto copy = toolbox::ImageToSeed(app.AppPath, toolbox::CacheFolder(app.DataPath));
  if (!copy) return;
  Log->begin(LogLevel::kInfo).sendf("Copying boot2docker.iso into %s...", copy->folder);
  if (nomadkit::Error err = toolbox::SeedImage(*copy)) {
    Log->begin(LogLevel::kError).attachError(err).sendf("Cannot copy boot2docker.iso into %s", copy->folder);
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
  utl::CreateFolder({toolbox::SharedFolder(app->DataPath)});
  utl::CreateFolder({toolbox::StorageFolder(app->DataPath)});

  std::string postInstallGit = utl::PathJoin({app->AppPath, "git", "post-install.bat"});
  if (!nomadkit::sys::Stat(postInstallGit).err) {
    Log->begin(LogLevel::kInfo).send("Initializing git...");
    // The script first changes to its own folder, which cmd refuses when it
    // is on a network share (\\server\share\...): so cmd changes there with
    // pushd, which maps a temporary drive for such a folder, and calls the
    // script by its name there. cmd itself starts in the application folder,
    // or in the system folder when that is on a network share. Both folders
    // go under their short names where they are too deep for Windows. /d
    // leaves out the AutoRun commands of the user's cmd settings; cmd is the
    // system's own, never one found on PATH.
    const std::string& appDir = app->AppPath;
    const std::string cmdDir = nomadkit::sys::FolderForCmd(appDir, nomadkit::sys::SystemFolder());
    if (nomadkit::Error derr = nomadkit::sys::WorkingFolder(cmdDir).err) {
      Fatal(derr, "Cannot initialize git");
    }
    auto [gitDir, gerr] = nomadkit::sys::WorkingFolder(utl::PathJoin({appDir, "git"}));
    if (gerr) Fatal(gerr, "Cannot initialize git");
    const std::string cmd = utl::PathJoin({nomadkit::sys::SystemFolder(), "cmd.exe"});
    if (nomadkit::Error perr = nomadkit::proc::QuickCmd(
            cmd,
            {"/d", "/k", "pushd", gitDir, std::string(nomadkit::proc::kCmdThen), "call",
             "post-install.bat"},
            cmdDir)) {
      Fatal(perr, "Cannot initialize git");
    }
  }

  Log->begin(LogLevel::kInfo).send("Setting machine environment...");
  for (const toolbox::Variable& v : toolbox::MachineVariables(cfg.Machine, app->AppPath, app->DataPath,
                                                               app->configuration()->Common.Env)) {
    utl::OverrideEnv(v.name, v.value);
  }
  // As VirtualBox's installer would have it, so start.sh and docker-machine
  // find VBoxManage.exe.
  if (auto vbox = toolbox::VirtualBoxToName()) utl::OverrideEnv("VBOX_MSI_INSTALL_PATH", *vbox);
  SeedMachineImage(*app);

  Log->begin(LogLevel::kInfo).send("Adding app to PATH...");
  std::string path = nomadkit::sys::GetEnv("PATH").value_or("");
  utl::OverrideEnv("PATH", app->AppPath + ";" + path);

  Log->begin(LogLevel::kInfo).send("Starting up the shell... ");
  // Git Bash's command line in its one fixed form, the script's path always
  // in double quotes (a Windows path cannot hold one): proc::QuoteArg would
  // leave a path without blanks bare.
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
