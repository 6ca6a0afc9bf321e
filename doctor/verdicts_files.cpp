// The root folder's own files: layout, configuration, the folder's path and
// its volume.
#include <algorithm>
#include <utility>
#include <vector>

#include "doctor/config_hints.h"
#include "doctor/path_traits.h"
#include "doctor/verdicts.h"
#include "doctor/views.h"
#include "nomadkit/config/keys.h"
#include "nomadkit/secrets/secrets.h"
#include "nomadkit/utl/file.h"
#include "toolbox/machine_folders.h"

namespace doctor {
namespace {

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

// The fix for values of the wrong kind: a text that YAML reads as a number
// or true/false (name: 2019, shared_name: yes) takes quotes; a number or a
// switch written in quotes loses them.
std::string DecodeFix(std::string_view message) {
  const bool text_wanted = message.find("expected type 'string'") != std::string_view::npos;
  const bool other_wanted = message.find("expected type 'int'") != std::string_view::npos ||
                            message.find("expected type 'bool'") != std::string_view::npos;
  std::string fix;
  if (text_wanted) {
    fix = "Put a text that YAML reads as a number or true/false in single quotes (name: '2019').";
  }
  if (other_wanted || !text_wanted) {
    if (!fix.empty()) fix += " ";
    fix += "Write numbers and true/false without quotes, as quayshell.sample.yml shows.";
  }
  return fix;
}

}  // namespace

Check CheckLayout(const Facts& f) {
  Check c{"Layout", {}, {}};
  const nomadkit::RootReading& r = f.root;
  if (r.InfoErr) {
    const std::string* bytes = f.Bytes(InfoPath(f));
    const std::string copy =
        "Copy nomadinfo.json (Docker Toolbox 19.03.1) from the quayshell release archive into the root folder, "
        "beside quayshell.exe.";
    // Notepad offers both; start-up reads UTF-8 without a byte-order mark only.
    const std::string save =
        "Open it in Notepad, choose File > Save As, set Encoding to \"UTF-8\" (not \"UTF-8 with BOM\" or "
        "\"Unicode\") and save; or copy it from the quayshell release archive again.";
    if (!f.IsFile(InfoPath(f))) {
      c.Fail("layout.info-missing", "nomadinfo.json is missing from the root folder", copy);
    } else if (bytes != nullptr && bytes->starts_with("\xEF\xBB\xBF")) {
      c.Fail("layout.info-bom", "nomadinfo.json is saved with a byte-order mark (UTF-8 with BOM), which start-up rejects",
             save);
    } else if (bytes != nullptr && (bytes->starts_with("\xFF\xFE") || bytes->starts_with("\xFE\xFF"))) {
      c.Fail("layout.info-utf16", "nomadinfo.json is saved as UTF-16 (Notepad's \"Unicode\"), which start-up rejects",
             save);
    } else {
      c.Fail("layout.info-invalid", "nomadinfo.json cannot be read: " + OneLine(r.InfoErr.message()), copy);
    }
  } else {
    c.Ok("layout.ok", r.Info.Name + " " + r.Info.Version + "-" + r.Info.Release + " in " + r.AppPath);
  }

  const bool configured = !r.Cfg.Common.AppPath.empty();
  if (!f.IsFolder(r.AppPath)) {
    if (configured) {
      c.Fail("layout.app-path-missing", "the application folder " + r.AppPath + " (app_path) does not exist",
             "Correct app_path in quayshell.yml, or remove it to use the app folder.");
    } else {
      c.Fail("layout.app-missing", "the application folder " + r.AppPath + " does not exist",
             "Unpack Docker Toolbox into " + r.AppPath + ".");
    }
    return c;
  }
  struct Part {
    std::string path;
    const char* id;
    const char* what;
    const char* fix;
  } parts[] = {
      {PathJoin({r.AppPath, "git", "bin", "bash.exe"}), "layout.git-bash-missing", "Git Bash",
       "Put Git for Windows (portable) into the git folder of the application folder."},
      {PathJoin({r.AppPath, "start.sh"}), "layout.start-sh-missing", "Docker Toolbox's start.sh",
       "Copy start.sh from Docker Toolbox into the application folder."},
      {PathJoin({r.AppPath, "docker-machine.exe"}), "layout.docker-machine-missing", "docker-machine.exe",
       "Copy docker-machine.exe from Docker Toolbox into the application folder."},
  };
  for (const Part& p : parts) {
    if (!f.IsFile(p.path)) c.Fail(p.id, std::string(p.what) + " is missing: " + p.path, p.fix);
  }
  // start.sh ends with a shell whose docker command runs the application
  // folder's docker.exe: the start succeeds, every docker command then fails.
  if (const std::string docker = PathJoin({r.AppPath, "docker.exe"}); !f.IsFile(docker)) {
    c.Warn("layout.docker-missing",
           "docker.exe is missing: " + docker + "; the machine starts, but every docker command in the shell fails "
           "with \"docker.exe: command not found\"",
           "Copy docker.exe from Docker Toolbox into the application folder.");
  }
  if (f.IsFile(PathJoin({r.AppPath, "git", "post-install.bat"}))) {
    c.Ok("layout.post-install", "git\\post-install.bat is there: the launcher runs it at every start");
  }
  return c;
}

Check CheckConfiguration(const Facts& f) {
  Check c{"Configuration", {}, {}};
  const nomadkit::RootReading& r = f.root;
  if (!r.File.Exists) {
    c.Ok("configuration.none", "no quayshell.yml: the defaults apply");
    return c;
  }
  if (r.File.Err) {
    c.Fail("configuration.unreadable", "quayshell.yml cannot be read: " + OneLine(r.File.Err.message()),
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
    c.Fail("configuration.yaml-error", "quayshell.yml: " + OneLine(r.ConfigErr.message()), fix);
  } else if (r.DecodeErr) {
    c.Fail("configuration.decode-error", "quayshell.yml: " + OneLine(r.DecodeErr.message()),
           DecodeFix(r.DecodeErr.message()));
  }

  // The warnings in the order of their lines.
  std::vector<std::pair<int, Finding>> warnings;
  auto warn = [&](int line, const char* id, std::string text, std::string fix) {
    warnings.push_back({line, Finding{Verdict::kWarn, id, std::move(text), std::move(fix)}});
  };
  toolbox::config keys;  // only its keys are looked at
  for (const nomadkit::KeyIssue& k : nomadkit::FindKeyIssues(r.Reading, &keys)) {
    const std::string where = "line " + std::to_string(k.line) + ": ";
    const std::string in = k.section.empty() ? "" : " in " + k.section;
    if (k.kind == nomadkit::KeyIssue::Kind::kWrongCase) {
      warn(k.line, "configuration.wrong-case", where + "\"" + k.key + "\"" + in + " is not read: these keys are written in lower case",
           "Write " + k.suggestion + " instead of " + k.key + ".");
    } else {
      warn(k.line, "configuration.unknown-key", where + "unknown key \"" + k.key + "\"" + in + ", which the launcher ignores",
           k.suggestion.empty() ? "Remove it; quayshell.sample.yml shows every key."
                                : "did you mean " + k.suggestion + "?");
    }
  }
  std::vector<int> hinted;
  for (const LineHint& h : hints) {
    warn(h.line, "configuration.hint", h.text, h.fix);
    hinted.push_back(h.line);
  }
  for (const EmptyEnv& e : EmptyEnvValues(r.Reading)) {
    if (std::find(hinted.begin(), hinted.end(), e.line) != hinted.end()) continue;
    warn(e.line, "configuration.empty-env",
         "line " + std::to_string(e.line) + ": " + e.name + " in env comes out empty" +
             (nomadkit::IsSecretName(e.name) ? " (a secret: its value is not shown)" : ""),
         "Put the value in single quotes: " + e.name + ": '...'");
  }
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [line, finding] : warnings) c.findings.push_back(std::move(finding));

  if (c.findings.empty()) c.Ok("configuration.ok", "quayshell.yml reads without problems");
  return c;
}

Check CheckRootFolder(const Facts& f) {
  Check c{"Root folder", {}, {}};
  const std::string& root = f.root.RootPath;
  const PathTraits t = TraitsOf(root);
  const std::string move = "Move the root folder to a short path of plain letters, such as D:\\DockerToolbox.";
  if (t.blank) c.Warn("root.blank", "the path has blanks, which trip docker-machine and VirtualBox's tools", move);
  const std::string page = std::to_string(f.ansi_code_page);
  if (f.root_in_ansi == Tristate::kNo) {
    c.Fail("root.beyond-ansi",
           "the path has characters Windows' ANSI code page (" + page +
               ") cannot write: docker-machine cannot read the machine's certificates there, and start.sh fails",
           move);
  } else if (t.non_ascii) {
    c.Warn("root.non-ascii", "the path has letters beyond ASCII, which trip docker-machine and VirtualBox's tools",
           move);
  }
  if (f.profile_in_ansi == Tristate::kNo) {
    c.Warn("root.profile-beyond-ansi",
           "the user profile's path " + f.Env("USERPROFILE").value_or("") + " has characters Windows' ANSI code page (" +
               page + ") cannot write, which VirtualBox's and docker-machine's tools lose",
           "Run Docker Toolbox from a Windows account whose name has plain letters only.");
  }
  // A drive root is fine: the launcher keeps its data in a data folder there.
  if (t.network || (f.volume && f.volume->kind == DriveKind::kNetwork)) {
    c.Warn("root.network",
           "the root folder is on a network drive, where VirtualBox's disks are slow and break when the connection "
           "drops",
           "Copy the root folder to a local or USB drive.");
  }
  if (t.long_path) {
    c.Warn("root.long-path",
           "the path is " + std::to_string(root.size()) +
               " characters long; the machine's deepest files pass Windows' limit of 260",
           move);
  }

  const std::int64_t disk_mb = f.settings.Machine.Disk;
  if (!f.volume) {
    c.Warn("root.volume-unknown", "the drive cannot be queried: " + f.volume_error,
           "Check that the drive is still connected.");
  } else {
    const VolumeInfo& vol = *f.volume;
    if (vol.file_system == "FAT32" || vol.file_system == "FAT") {
      if (disk_mb >= 4096) {
        c.Fail("root.fat-too-small",
               vol.file_system + " cannot hold the machine's disk of " + std::to_string(disk_mb) +
                   " MB: a file there stays below 4 GiB",
               "Format the drive as NTFS or exFAT, or move the root folder to a drive that is.");
      } else {
        c.Warn("root.fat", vol.file_system + " holds no file of 4 GiB or more", "Format the drive as NTFS or exFAT.");
      }
    }
    const std::uint64_t need = static_cast<std::uint64_t>(std::max<std::int64_t>(disk_mb, 0)) * 1024 * 1024;
    if (vol.free_bytes < need) {
      c.Warn("root.free-space",
             Megabytes(vol.free_bytes) + " free on " + vol.root + ", and the machine's disk can grow to " +
                 std::to_string(disk_mb) + " MB",
             "Free space on the drive, or lower app.machine.disk in quayshell.yml.");
    }
    if (c.findings.empty()) {
      c.Ok("root.ok", root + " on " + (vol.file_system.empty() ? std::string("its drive") : vol.file_system) + ", " +
                          Megabytes(vol.free_bytes) + " free");
    }
  }
  if (c.findings.empty()) c.Ok("root.ok", root);
  return c;
}

}  // namespace doctor
