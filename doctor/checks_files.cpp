// The root folder's own files: layout, configuration, the folder's path and
// its volume.
#include <algorithm>
#include <utility>
#include <vector>

#include "doctor/checks.h"
#include "doctor/config_hints.h"
#include "doctor/path_traits.h"
#include "doctor/volume.h"
#include "nomadkit/config/keys.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/utl/file.h"

namespace doctor {
namespace {

using nomadkit::sys::IsFile;
using nomadkit::sys::IsFolder;
using nomadkit::utl::PathJoin;

// An error's text on one line.
std::string OneLine(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\n')) ++i;
      if (!out.empty() && out.back() != ':') out += ";";
      out += " ";
    } else {
      out += text[i];
    }
  }
  return out;
}

// The one-based line of a "yaml: line N: ..." error; 0 without one.
int ErrorLine(std::string_view message) {
  constexpr std::string_view kPrefix = "yaml: line ";
  if (!message.starts_with(kPrefix)) return 0;
  int n = 0;
  for (std::size_t i = kPrefix.size(); i < message.size() && message[i] >= '0' && message[i] <= '9'; ++i) {
    n = n * 10 + (message[i] - '0');
  }
  return n;
}

std::string Megabytes(std::uint64_t bytes) {
  return std::to_string(bytes / (1024 * 1024)) + " MB";
}

}  // namespace

std::string Context::StoragePath() const { return PathJoin({root.DataPath, "storage"}); }

void ReadContext(const std::string& root, Context* ctx) {
  ctx->root = nomadkit::ReadRoot(root, "quayshell", &ctx->settings);
}

Check CheckLayout(const Context& ctx) {
  Check c{"Layout", {}};
  const nomadkit::RootReading& r = ctx.root;
  if (r.InfoErr) {
    c.Fail("nomadinfo.json cannot be read: " + OneLine(r.InfoErr.message()),
           "Copy nomadinfo.json from the release archive back into the root folder.");
  } else {
    c.Ok(r.Info.Name + " " + r.Info.Version + "-" + r.Info.Release + " in " + r.AppPath);
  }

  const bool configured = !r.Cfg.Common.AppPath.empty();
  if (!IsFolder(r.AppPath)) {
    if (configured) {
      c.Fail("the application folder " + r.AppPath + " (app_path) does not exist",
             "Correct app_path in quayshell.yml, or remove it to use the app folder.");
    } else {
      c.Fail("the application folder " + r.AppPath + " does not exist",
             "Unpack Docker Toolbox into " + r.AppPath + ".");
    }
    return c;
  }
  struct Part {
    std::string path;
    const char* what;
    const char* fix;
  } parts[] = {
      {PathJoin({r.AppPath, "git", "bin", "bash.exe"}), "Git Bash",
       "Put Git for Windows (portable) into the git folder of the application folder."},
      {PathJoin({r.AppPath, "start.sh"}), "Docker Toolbox's start.sh",
       "Copy start.sh from Docker Toolbox into the application folder."},
      {PathJoin({r.AppPath, "docker-machine.exe"}), "docker-machine.exe",
       "Copy docker-machine.exe from Docker Toolbox into the application folder."},
  };
  for (const Part& p : parts) {
    if (!IsFile(p.path)) c.Fail(std::string(p.what) + " is missing: " + p.path, p.fix);
  }
  if (IsFile(PathJoin({r.AppPath, "git", "post-install.bat"}))) {
    c.Ok("git\\post-install.bat is there: the launcher runs it at every start");
  }
  return c;
}

Check CheckConfiguration(const Context& ctx) {
  Check c{"Configuration", {}};
  const nomadkit::RootReading& r = ctx.root;
  if (!r.File.Exists) {
    c.Ok("no quayshell.yml: the defaults apply");
    return c;
  }
  if (r.File.Err) {
    c.Fail("quayshell.yml cannot be read: " + OneLine(r.File.Err.message()),
           "Close the program that holds the file, or check its permissions.");
    return c;
  }
  std::vector<LineHint> hints = ConfigHints(r.Reading);

  if (r.ConfigErr) {
    const int line = ErrorLine(r.ConfigErr.message());
    // The hint of the error's line, or of the line before it, where YAML
    // often notices a problem late.
    auto hint = std::find_if(hints.begin(), hints.end(), [&](const LineHint& h) {
      return line > 0 && (h.line == line || h.line == line - 1);
    });
    std::string fix = "Correct quayshell.yml there, or start again from a copy of quayshell.sample.yml.";
    if (hint != hints.end()) {
      fix = hint->text + ". " + hint->fix;
      hints.erase(hint);
    }
    c.Fail("quayshell.yml: " + OneLine(r.ConfigErr.message()), fix);
  } else if (r.DecodeErr) {
    c.Fail("quayshell.yml: " + OneLine(r.DecodeErr.message()),
           "Give each key a value of the kind quayshell.sample.yml shows (numbers and true/false without quotes).");
  }

  // The warnings in the order of their lines.
  std::vector<std::pair<int, Finding>> warnings;
  auto warn = [&](int line, std::string text, std::string fix) {
    warnings.push_back({line, Finding{Verdict::kWarn, std::move(text), std::move(fix)}});
  };
  quayshell::config keys;  // only its keys are looked at
  for (const nomadkit::KeyIssue& k : nomadkit::FindKeyIssues(r.Reading, &keys)) {
    const std::string where = "line " + std::to_string(k.line) + ": ";
    const std::string in = k.section.empty() ? "" : " in " + k.section;
    if (k.kind == nomadkit::KeyIssue::Kind::kWrongCase) {
      warn(k.line, where + "\"" + k.key + "\"" + in + " is not read: these keys are written in lower case",
           "Write " + k.suggestion + " instead of " + k.key + ".");
    } else {
      warn(k.line, where + "unknown key \"" + k.key + "\"" + in + ", which the launcher ignores",
           k.suggestion.empty() ? "Remove it; quayshell.sample.yml shows every key."
                                : "did you mean " + k.suggestion + "?");
    }
  }
  std::vector<int> hinted;
  for (const LineHint& h : hints) {
    warn(h.line, h.text, h.fix);
    hinted.push_back(h.line);
  }
  for (const EmptyEnv& e : EmptyEnvValues(r.Reading)) {
    if (std::find(hinted.begin(), hinted.end(), e.line) != hinted.end()) continue;
    warn(e.line,
         "line " + std::to_string(e.line) + ": " + e.name + " in env comes out empty" +
             (nomadkit::IsSecretName(e.name) ? " (a secret: its value is not shown)" : ""),
         "Put the value in single quotes: " + e.name + ": '...'");
  }
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [line, finding] : warnings) c.findings.push_back(std::move(finding));

  if (c.findings.empty()) c.Ok("quayshell.yml reads without problems");
  return c;
}

Check CheckRootFolder(const Context& ctx) {
  Check c{"Root folder", {}};
  const std::string& root = ctx.root.RootPath;
  const PathTraits t = TraitsOf(root);
  const std::string move = "Move the root folder to a short path of plain letters, such as D:\\DockerToolbox.";
  if (t.blank) c.Warn("the path has blanks, which trip docker-machine and VirtualBox's tools", move);
  if (t.non_ascii) c.Warn("the path has letters beyond ASCII, which trip docker-machine and VirtualBox's tools", move);
  if (t.drive_root) c.Warn("the root folder is the root of a drive", "Put the files into a folder of their own, such as D:\\DockerToolbox.");
  if (t.network) c.Warn("the root folder is on a network share, where VirtualBox's disks are slow and fragile", "Copy the folder to a local or USB drive.");
  if (t.long_path) c.Warn("the path is " + std::to_string(root.size()) + " characters long; the machine's deepest files pass Windows' limit of 260", move);

  auto [vol, err] = QueryVolume(root);
  const std::int64_t disk_mb = ctx.settings.Machine.Disk;
  if (err) {
    c.Warn("the drive cannot be queried: " + err.message(), "Check that the drive is still connected.");
  } else {
    if (vol.file_system == "FAT32" || vol.file_system == "FAT") {
      if (disk_mb >= 4096) {
        c.Fail(vol.file_system + " cannot hold the machine's disk of " + std::to_string(disk_mb) +
                   " MB: a file there stays below 4 GiB",
               "Format the drive as NTFS or exFAT, or move the root folder to a drive that is.");
      } else {
        c.Warn(vol.file_system + " holds no file of 4 GiB or more", "Format the drive as NTFS or exFAT.");
      }
    }
    const std::uint64_t need = static_cast<std::uint64_t>(std::max<std::int64_t>(disk_mb, 0)) * 1024 * 1024;
    if (vol.free_bytes < need) {
      c.Warn(Megabytes(vol.free_bytes) + " free on " + vol.root + ", and the machine's disk can grow to " +
                 std::to_string(disk_mb) + " MB",
             "Free space on the drive, or lower app.machine.disk in quayshell.yml.");
    }
    if (c.findings.empty()) {
      c.Ok(root + " on " + (vol.file_system.empty() ? std::string("its drive") : vol.file_system) + ", " +
           Megabytes(vol.free_bytes) + " free");
    }
  }
  if (c.findings.empty()) c.Ok(root);
  return c;
}

}  // namespace doctor
