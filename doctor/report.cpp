#include "doctor/report.h"

#include <algorithm>

#include "nomadkit/console/exit_status.h"
#include "nomadkit/console/json_string.h"

namespace doctor {
namespace {

// Enough for the longest check name, "The Docker machine".
constexpr std::size_t kNameWidth = 20;
constexpr std::size_t kMarkWidth = 6;

std::string Pad(std::string_view s, std::size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

Verdict Worst(const Report& r) {
  Verdict v = Verdict::kOk;
  for (const Check& c : r.checks) v = std::max(v, c.verdict());
  return v;
}

}  // namespace

std::string_view VerdictName(Verdict v) {
  switch (v) {
    case Verdict::kOk: return "ok";
    case Verdict::kWarn: return "warn";
    case Verdict::kFail: return "FAIL";
  }
  return "";
}

const Finding* Check::Find(std::string_view id) const {
  for (const Finding& f : findings) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

Verdict Check::verdict() const {
  Verdict v = Verdict::kOk;
  for (const Finding& f : findings) v = std::max(v, f.verdict);
  return v;
}

std::string FormatHeading(const Report& r) { return "quayshell-doctor " + r.version + " in " + r.root + "\n\n"; }

std::string FormatCheckLine(const Check& c) {
  const Verdict v = c.verdict();
  std::string text;
  std::size_t same = 0;
  for (const Finding& f : c.findings) {
    if (f.verdict != v) continue;
    if (same++ == 0) text = f.text;
  }
  if (same > 1) text += " (+" + std::to_string(same - 1) + " more)";
  std::string out = "  " + Pad(VerdictName(v), kMarkWidth) + Pad(c.name, kNameWidth) + text + "\n";
  const std::string indent(2 + kMarkWidth + 2, ' ');
  for (const CommandLog& cmd : c.commands) {
    out += indent + "> " + cmd.command + "\n";
    std::string_view answer = cmd.answer;
    while (!answer.empty()) {
      const std::size_t nl = answer.find('\n');
      out += indent + "  " + std::string(answer.substr(0, nl)) + "\n";
      if (nl == std::string_view::npos) break;
      answer.remove_prefix(nl + 1);
    }
  }
  return out;
}

std::string FormatSummary(const Report& r) {
  std::size_t fails = 0, warns = 0;
  for (const Check& c : r.checks) {
    for (const Finding& f : c.findings) {
      fails += f.verdict == Verdict::kFail;
      warns += f.verdict == Verdict::kWarn;
    }
  }
  std::string out = "\n";
  if (fails + warns == 0) return out + "Everything looks fine.\n";
  out += std::to_string(fails) + (fails == 1 ? " problem, " : " problems, ") + std::to_string(warns) +
         (warns == 1 ? " warning:\n" : " warnings:\n");
  for (Verdict v : {Verdict::kFail, Verdict::kWarn}) {
    for (const Check& c : r.checks) {
      for (const Finding& f : c.findings) {
        if (f.verdict != v) continue;
        out += "  " + Pad(VerdictName(v), kMarkWidth) + c.name + ": " + f.text + "\n";
        if (!f.fix.empty()) out += "  " + std::string(kMarkWidth, ' ') + "fix: " + f.fix + "\n";
      }
    }
  }
  return out;
}

std::string FormatText(const Report& r) {
  std::string out = FormatHeading(r);
  for (const Check& c : r.checks) out += FormatCheckLine(c);
  return out + FormatSummary(r);
}

namespace {

// A JSON string, valid whatever bytes the text holds.
std::string Quoted(std::string_view text) { return nomadkit::console::JsonString(text); }

}  // namespace

std::string FormatJson(const Report& r) {
  // Written by hand, indented by two spaces per level: a JSON writer would
  // cost the program more than all its checks together.
  std::string out = "{\n";
  out += "  \"program\": \"quayshell-doctor\",\n";
  out += "  \"version\": " + Quoted(r.version) + ",\n";
  out += "  \"root\": " + Quoted(r.root) + ",\n";
  out += "  \"verdict\": " + Quoted(VerdictName(Worst(r))) + ",\n";
  out += "  \"checks\": [";
  for (std::size_t i = 0; i < r.checks.size(); ++i) {
    const Check& c = r.checks[i];
    out += i == 0 ? "\n" : ",\n";
    out += "    {\n";
    out += "      \"name\": " + Quoted(c.name) + ",\n";
    out += "      \"verdict\": " + Quoted(VerdictName(c.verdict())) + ",\n";
    out += "      \"findings\": [";
    for (std::size_t j = 0; j < c.findings.size(); ++j) {
      const Finding& f = c.findings[j];
      out += j == 0 ? "\n" : ",\n";
      out += "        {\n";
      out += "          \"verdict\": " + Quoted(VerdictName(f.verdict)) + ",\n";
      out += "          \"id\": " + Quoted(f.id) + ",\n";
      out += "          \"text\": " + Quoted(f.text) + ",\n";
      out += "          \"fix\": " + Quoted(f.fix) + "\n";
      out += "        }";
    }
    out += c.findings.empty() ? "]" : "\n      ]";
    if (!c.commands.empty()) {
      out += ",\n      \"commands\": [";
      for (std::size_t j = 0; j < c.commands.size(); ++j) {
        out += j == 0 ? "\n" : ",\n";
        out += "        {\"command\": " + Quoted(c.commands[j].command) + ", \"answer\": " +
               Quoted(c.commands[j].answer) + "}";
      }
      out += "\n      ]";
    }
    out += "\n    }";
  }
  out += r.checks.empty() ? "]\n" : "\n  ]\n";
  return out + "}\n";
}

int ExitStatus(const Report& r) {
  return Worst(r) == Verdict::kFail ? nomadkit::console::kExitFailure : nomadkit::console::kExitOk;
}

}  // namespace doctor
