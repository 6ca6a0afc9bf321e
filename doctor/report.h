// The doctor's findings and their two forms: the aligned text report for
// people and one JSON document for tools.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace doctor {

enum class Verdict { kOk, kWarn, kFail };

// "ok", "warn", "FAIL".
std::string_view VerdictName(Verdict v);

struct Finding {
  Verdict verdict = Verdict::kOk;
  std::string id;    // stable, for scripts: "virtualbox.not-found"
  std::string text;  // what was found
  std::string fix;   // one line, in the user's terms; empty for ok
};

// A program a check ran and what it answered, for --verbose.
struct CommandLog {
  std::string command;  // the program and its arguments
  std::string answer;   // its exit status and output
};

struct Check {
  std::string name;  // "Layout", "Configuration", ...
  std::vector<Finding> findings;
  std::vector<CommandLog> commands;  // shown with --verbose only

  // The worst verdict of the findings (ok when there are none).
  Verdict verdict() const;
  void Ok(std::string id, std::string text) {
    findings.push_back({Verdict::kOk, std::move(id), std::move(text), {}});
  }
  void Warn(std::string id, std::string text, std::string fix) {
    findings.push_back({Verdict::kWarn, std::move(id), std::move(text), std::move(fix)});
  }
  void Fail(std::string id, std::string text, std::string fix) {
    findings.push_back({Verdict::kFail, std::move(id), std::move(text), std::move(fix)});
  }
  // The finding of that id, or nullptr.
  const Finding* Find(std::string_view id) const;
};

struct Report {
  std::string version;
  std::string root;
  std::vector<Check> checks;
};

// The text report in its three parts, written as the checks finish: the
// heading; one line per check, aligned: its verdict, its name and its worst
// finding (with "(+N more)" when there are more of that verdict), followed
// by its commands when it has them; then the summary: every FAIL finding
// and then every warning, each with its fix.
std::string FormatHeading(const Report& report);
std::string FormatCheckLine(const Check& check);
std::string FormatSummary(const Report& report);
// The three together.
std::string FormatText(const Report& report);

// {"program", "version", "root", "verdict", "checks": [{"name", "verdict",
// "findings": [{"verdict", "id", "text", "fix"}], "commands": [{"command",
// "answer"}] when there are any}]}
std::string FormatJson(const Report& report);

// 1 when a check failed, 0 otherwise.
int ExitStatus(const Report& report);

}  // namespace doctor
