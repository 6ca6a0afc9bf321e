#include "doctor/report.h"

#include <algorithm>

#include <nlohmann/json.hpp>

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

Verdict Check::verdict() const {
  Verdict v = Verdict::kOk;
  for (const Finding& f : findings) v = std::max(v, f.verdict);
  return v;
}

std::string FormatText(const Report& r) {
  std::string out = "quayshell-doctor " + r.version + " in " + r.root + "\n\n";
  for (const Check& c : r.checks) {
    const Verdict v = c.verdict();
    std::string text;
    std::size_t same = 0;
    for (const Finding& f : c.findings) {
      if (f.verdict != v) continue;
      if (same++ == 0) text = f.text;
    }
    if (same > 1) text += " (+" + std::to_string(same - 1) + " more)";
    out += "  " + Pad(VerdictName(v), kMarkWidth) + Pad(c.name, kNameWidth) + text + "\n";
  }
  std::size_t fails = 0, warns = 0;
  for (const Check& c : r.checks) {
    for (const Finding& f : c.findings) {
      fails += f.verdict == Verdict::kFail;
      warns += f.verdict == Verdict::kWarn;
    }
  }
  out += "\n";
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

std::string FormatJson(const Report& r) {
  nlohmann::ordered_json doc;
  doc["program"] = "quayshell-doctor";
  doc["version"] = r.version;
  doc["root"] = r.root;
  doc["verdict"] = VerdictName(Worst(r));
  doc["checks"] = nlohmann::ordered_json::array();
  for (const Check& c : r.checks) {
    nlohmann::ordered_json check;
    check["name"] = c.name;
    check["verdict"] = VerdictName(c.verdict());
    check["findings"] = nlohmann::ordered_json::array();
    for (const Finding& f : c.findings) {
      check["findings"].push_back({{"verdict", VerdictName(f.verdict)}, {"text", f.text}, {"fix", f.fix}});
    }
    doc["checks"].push_back(std::move(check));
  }
  // Invalid UTF-8 (a path from a broken file system) is replaced, not thrown.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int ExitStatus(const Report& r) { return Worst(r) == Verdict::kFail ? 1 : 0; }

}  // namespace doctor
