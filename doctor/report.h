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
  std::string text;  // what was found
  std::string fix;   // one line, in the user's terms; empty for ok
};

struct Check {
  std::string name;  // "Layout", "Configuration", ...
  std::vector<Finding> findings;

  // The worst verdict of the findings (ok when there are none).
  Verdict verdict() const;
  void Ok(std::string text) { findings.push_back({Verdict::kOk, std::move(text), {}}); }
  void Warn(std::string text, std::string fix) {
    findings.push_back({Verdict::kWarn, std::move(text), std::move(fix)});
  }
  void Fail(std::string text, std::string fix) {
    findings.push_back({Verdict::kFail, std::move(text), std::move(fix)});
  }
};

struct Report {
  std::string version;
  std::string root;
  std::vector<Check> checks;
};

// One line per check, aligned: its verdict, its name and its worst finding
// (with "(+N more)" when there are more of that verdict); then the summary:
// every FAIL finding and then every warning, each with its fix.
std::string FormatText(const Report& report);

// {"program", "version", "root", "verdict", "checks": [{"name", "verdict",
// "findings": [{"verdict", "text", "fix"}]}]}
std::string FormatJson(const Report& report);

// 1 when a check failed, 0 otherwise.
int ExitStatus(const Report& report);

}  // namespace doctor
