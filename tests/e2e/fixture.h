// A portable root folder in a temporary folder of its own, and one run of the
// real quayshell.exe in it, with the stand-ins in place of Git Bash and
// docker-machine and a message-box reader that records and closes every box.
//
//   <temp>\qs-e2e-<pid>\<case>\          the case folder: report.txt, decoy.bat
//   <temp>\qs-e2e-<pid>\<case>\<root>\   quayshell.exe, nomadinfo.json, app\...
#pragma once

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/log_file.h"
#include "tests/e2e/release_info.h"  // kInfo: the release's nomadinfo.json
#include "tests/e2e/reports.h"
#include "tests/e2e/text.h"
#include "tests/standins/msgbox_reader.h"

namespace e2e {

// The box text of a fatal entry with this message.
std::string BoxText(const std::string& message);
inline constexpr char kBoxTitle[] = "Docker Toolbox portable";
inline constexpr char kInitFailed[] = "Cannot initialize application. See log file for more info.";

// A program the tests run, named by its path relative to the test program's
// folder in the build tree (CMake's $<PATH:RELATIVE_PATH,...>): the file
// beside the test program when it is there, as in the test bundle, else the
// one at that path.
std::string Program(std::string_view build_relative);

// Whether the tests run under Wine (its ntdll exports wine_get_version),
// for the few cases where Wine does not behave as Windows does.
bool UnderWine();

class Root {
 public:
  // A root folder named root_name, holding quayshell.exe and a valid
  // nomadinfo.json only. The case folder is named after the running test.
  explicit Root(const std::string& root_name = "root");
  ~Root();  // removes the case folder unless the test failed
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  const std::string& dir() const { return dir_; }    // the case folder
  const std::string& path() const { return path_; }  // the root folder
  std::string At(const std::string& rel) const { return Join(path_, rel); }
  std::string Report() const { return Join(dir_, "report.txt"); }

  // Stand-ins in app_dir (a full path; default the root's app folder):
  // git\bin\bash.exe, docker-machine.exe and start.sh.
  void AddApp(std::optional<std::string> app_dir = std::nullopt);
  // git\post-install.bat in app_dir ending cmd with exit_code. It reports
  // the variables named in report_env as env:NAME=value and, before it ends,
  // writes stderr_line (no cmd special characters) to standard error.
  void AddPostInstall(int exit_code, std::optional<std::string> app_dir = std::nullopt,
                      const std::vector<std::string>& report_env = {},
                      const std::string& stderr_line = "");
  // quayshell.yml with this text.
  void Config(const std::string& yml);
  // nomadinfo.json with this text, or none at all.
  void Info(std::optional<std::string> json);
  // decoy.bat in the case folder, the launcher's current folder, and in the
  // root's app folder, where cmd runs Git's post-install script: a command
  // line that cmd splits at a special character of the root folder's name
  // would run it.
  void AddDecoy();

 private:
  std::string dir_;
  std::string path_;
};

// Variables set (or, with nullopt, removed) in a program's environment.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The environment block (CREATE_UNICODE_ENVIRONMENT) of a program run in
// root: the harness's own without the variables whose names begin with one of
// dropped (any letter case), the stand-ins' report path set, then env
// applied.
std::wstring EnvironmentBlock(const Root& root, const EnvChanges& env,
                              std::initializer_list<const wchar_t*> dropped);

// Runs program with args after its quoted path in cwd, with exactly the
// environment block env, standard input from NUL and standard output and
// error into the inheritable handle out; waits up to limit_ms, then ends it
// and fails the test. Its exit status (99 when it could not start).
unsigned long RunToEnd(const std::string& program, const std::string& args, const std::string& cwd,
                       std::wstring env, void* out, unsigned long flags = 0, unsigned long limit_ms = 600000);

// RunToEnd with standard output and error into the file out_path, read back.
struct ProgramRun {
  unsigned long status = 0;
  std::string out;  // standard output and error, as written
};
ProgramRun RunToFile(const std::string& program, const std::string& args, const std::string& cwd,
                     std::wstring env, const std::string& out_path, unsigned long flags = 0,
                     unsigned long limit_ms = 600000);

struct RunOptions {
  std::optional<std::string> argv0;  // the command line's program part; default the quoted full path
  std::optional<std::string> cwd;    // default the case folder
  EnvChanges env;  // the launcher's environment
  // The folder whose log\quayshell.log is read; default the root folder.
  std::optional<std::string> log_root;
  // CREATE_NEW_CONSOLE, CREATE_NO_WINDOW or DETACHED_PROCESS: the launcher
  // starts with a console window of its own, a console without a window, or
  // no console, and its standard handles are those the system gives it (the
  // console is then not collected). 0: input from a file, output and error
  // to the console file.
  unsigned long console_flags = 0;
};

struct Outcome {
  unsigned long status = 0;
  bool log_exists = false;
  std::vector<LogEntry> log;
  std::vector<Block> reports;
  std::vector<standin::Box> boxes;
  std::string console;  // what the launcher and its shell wrote to standard output and error

  std::vector<std::string> Messages(const std::string& level) const;
  std::vector<const Block*> Of(const std::string& program) const;
  std::vector<std::string> Programs() const;  // the programs reported, in the order they ran
  const LogEntry* Find(const std::string& level, const std::string& message) const;
  std::string Describe() const;  // for failure messages
};

// The line the launcher finds on its standard input.
inline constexpr char kConsoleInput[] = "typed into the console";

// Runs quayshell.exe of the root to its end (fails the test after a generous
// time-out) and collects what happened.
Outcome RunLauncher(const Root& root, const RunOptions& options = {});

// Starts count launchers of the root at the same moment (all created
// suspended, then let go together) and waits for them all. Each outcome holds
// its launcher's status, boxes and console; the log and the reports, shared by
// all of them, are read once into the first.
std::vector<Outcome> RunLaunchersTogether(const Root& root, int count,
                                          const RunOptions& options = {});

// Test names and failure output show a case of a table by its name. GoogleTest
// finds PrintTo by argument-dependent lookup, and every test file keeps its
// case structs in its own unnamed namespace inside e2e: declared here, in the
// same unnamed namespace, PrintTo lies where that lookup searches.
namespace {
template <typename Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}
}  // namespace

}  // namespace e2e
