// quayshell-doctor: examines the root folder it lives in and the machine
// around it, and tells the user why Docker Toolbox will not come up and how
// to fix it. Writes nothing anywhere; the programs it asks run hidden, with a
// time limit.
//
//   quayshell-doctor.exe          the report for people
//   quayshell-doctor.exe --json   the same as one JSON document
//
// Exit status: 0 when no check failed, 1 when one did, 2 on Ctrl+C.
#include <optional>
#include <string>
#include <string_view>

#include "doctor/checks.h"
#include "doctor/console.h"
#include "doctor/report.h"
#include "nomadkit/logging/text_mask.h"
#include "nomadkit/nomadkit.h"
#include "nomadkit/startup/root_reader.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/sys/dll_search.h"

namespace doctor {
namespace {

constexpr char kUsage[] = "usage: quayshell-doctor [--json]\n";

// Error texts may quote the configuration file (a YAML error names the alias
// or the value it could not read): every secret text the file holds is shown
// as xxxxx in the report, as in the launcher's log.
void MaskSecrets(const nomadkit::RootReading& r, Report* report) {
  if (!r.File.Exists || r.File.Err) return;
  nomadkit::logging::TextMask mask;
  for (const std::string& text : nomadkit::FindSecrets(r.Reading).texts) {
    mask.Add(text);
  }
  if (mask.empty()) return;
  for (Check& check : report->checks) {
    for (Finding& finding : check.findings) {
      finding.text = mask.Apply(finding.text);
      finding.fix = mask.Apply(finding.fix);
    }
  }
}

int Main(int argc, char** argv) {
  nomadkit::sys::RestrictDllSearch();  // before anything can load a DLL
  ExitOnInterrupt();
  const bool alone = AloneOnConsole();
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--help" || arg == "-h" || arg == "/?") {
      WriteOut(kUsage);
      return 0;
    } else {
      WriteOut(std::string("unknown option ") + std::string(arg) + "\n" + kUsage);
      return 1;
    }
  }

  auto [root, err] = nomadkit::ProgramRootPath();
  if (err) {
    WriteOut("quayshell-doctor: cannot find its own folder: " + err.message() + "\n");
    return 1;
  }
  Context ctx;
  ReadContext(root, &ctx);

  Report report;
  report.version = std::string(nomadkit::kVersion);
  report.root = root;
  std::optional<VirtualBox> vbox;
  report.checks.push_back(CheckLayout(ctx));
  report.checks.push_back(CheckConfiguration(ctx));
  report.checks.push_back(CheckRootFolder(ctx));
  report.checks.push_back(CheckVirtualBox(ctx, &vbox));
  report.checks.push_back(CheckHostNetwork(ctx, vbox));
  report.checks.push_back(CheckProxy(ctx));
  report.checks.push_back(CheckVirtualization());
  report.checks.push_back(CheckDockerMachine(ctx));
  MaskSecrets(ctx.root, &report);

  WriteOut(json ? FormatJson(report) : FormatText(report));
  // Double-clicked, the window would close with the report in it.
  if (alone && !json) WaitForEnter("\nPress Enter to close this window.\n");
  return ExitStatus(report);
}

}  // namespace
}  // namespace doctor

int main(int argc, char** argv) { return doctor::Main(argc, argv); }
