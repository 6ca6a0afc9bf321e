// quayshell-doctor: examines the root folder it lives in and the machine
// around it, and tells the user why Docker Toolbox will not come up and how
// to fix it. Writes nothing anywhere; the programs it asks run hidden, with a
// time limit.
//
//   quayshell-doctor.exe            the report for people, each check as it finishes
//   quayshell-doctor.exe --verbose  with the commands each check ran and their answers
//   quayshell-doctor.exe --json     the same as one JSON document
//
// Exit status: 0 when no check failed, 1 when one did, 2 on Ctrl+C.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doctor/checks.h"
#include "doctor/console.h"
#include "doctor/facts.h"
#include "doctor/report.h"
#include "nomadkit/console/exit_status.h"
#include "nomadkit/console/interrupt.h"
#include "nomadkit/console/window.h"
#include "nomadkit/logging/text_mask.h"
#include "nomadkit/nomadkit.h"
#include "nomadkit/proc/cmdline.h"
#include "nomadkit/startup/root_reader.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/sys/dll_search.h"

namespace doctor {
namespace {

constexpr char kUsage[] = "usage: quayshell-doctor [--json] [--verbose]\n";
constexpr std::chrono::milliseconds kTimeLimit{20000};  // for each program run

// Error texts may quote the configuration file (a YAML error names the alias
// or the value it could not read), and programs may answer with a proxy's
// password: the launcher's log's one masker (SecretMask) shows every secret
// text the file holds and every credential found by its shape as xxxxx.
class Masker {
 public:
  explicit Masker(const nomadkit::RootReading& r) {
    if (!r.File.Exists || r.File.Err) return;
    for (const std::string& text : nomadkit::FindSecrets(r.Reading).texts) {
      mask_.AddWithOutputForms(text);
    }
  }
  std::string operator()(std::string_view text) const { return mask_.Apply(text); }

 private:
  nomadkit::logging::TextMask mask_ = nomadkit::SecretMask();
};

// The programs the check ran, with what they answered.
std::vector<CommandLog> CommandsOf(const Facts& f, std::string_view check, const Masker& mask) {
  std::vector<CommandLog> out;
  for (const ProgramRun& run : f.runs) {
    if (std::find(run.checks.begin(), run.checks.end(), check) == run.checks.end()) continue;
    const std::string command = nomadkit::proc::JoinCommandLine(run.program, run.args);
    std::string answer = run.failure.empty() ? "exit status 0" : run.failure;
    if (!run.out.empty()) answer += "\n" + run.out;
    if (!run.err.empty()) answer += "\n" + run.err;
    std::erase(answer, '\r');
    out.push_back({mask(command), mask(answer)});
  }
  return out;
}

int Main(int argc, char** argv) {
  nomadkit::sys::RestrictDllSearch();  // before anything can load a DLL
  nomadkit::console::ExitOnInterrupt();
  const bool alone = nomadkit::console::AloneOnConsole();
  bool json = false;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--verbose" || arg == "-v") {
      verbose = true;
    } else if (arg == "--help" || arg == "-h" || arg == "/?") {
      WriteOut(kUsage);
      return nomadkit::console::kExitOk;
    } else {
      WriteOut(std::string("unknown option ") + std::string(arg) + "\n" + kUsage);
      return nomadkit::console::kExitFailure;
    }
  }

  auto [root, err] = nomadkit::ProgramRootPath();
  if (err) {
    WriteOut("quayshell-doctor: cannot find its own folder: " + err.message() + "\n");
    return nomadkit::console::kExitFailure;
  }
  Facts facts;
  GatherRoot(root, &facts);
  const Masker mask(facts.root);

  Report report;
  report.version = std::string(nomadkit::kVersion);
  report.root = root;
  if (!json) WriteOut(FormatHeading(report));
  // Each check is written as it finishes: one may wait for a program up to
  // its time limit.
  for (const CheckRow& row : kChecks) {
    row.gather({row.name, kTimeLimit}, &facts);
    Check check = row.decide(facts);
    for (Finding& finding : check.findings) {
      finding.text = mask(finding.text);
      finding.fix = mask(finding.fix);
    }
    if (verbose) check.commands = CommandsOf(facts, row.name, mask);
    if (!json) WriteOut(FormatCheckLine(check));
    report.checks.push_back(std::move(check));
  }
  WriteOut(json ? FormatJson(report) : FormatSummary(report));
  // Double-clicked, the window would close with the report in it.
  if (alone && !json) nomadkit::console::WaitForEnter("\nPress Enter to close this window.\n");
  return ExitStatus(report);
}

}  // namespace
}  // namespace doctor

int main(int argc, char** argv) { return doctor::Main(argc, argv); }
