#include "nomadkit/proc/cmdline.h"

#include <cstddef>

#include "nomadkit/sys/ascii_case.h"

namespace nomadkit::proc {

namespace {

// Characters after which cmd.exe may take the rest of an unquoted argument
// as syntax, or split it, plus a few that are only harmless when quoted.
constexpr std::string_view kCmdSpecial = " \t&|<>()^%!\",;=[]{}'+`~@";

// The last element of a path written with either kind of slash.
std::string_view BaseName(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

Error Refuse(std::string_view arg, std::string_view why) {
  return Error("cannot pass argument \"" + std::string(arg) + "\" through cmd.exe: " +
                   std::string(why),
               ErrorKind::kInvalidArgument);
}

}  // namespace

std::string QuoteArg(std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(arg);
  }
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // 2n+1 backslashes: n literal ones, then one escaping the quote.
      out.append(2 * backslashes + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // The closing quote must not be escaped by the argument's own backslashes.
  out.append(2 * backslashes, '\\');
  out += '"';
  return out;
}

std::string JoinCommandLine(std::string_view program, const std::vector<std::string>& args) {
  std::string line = QuoteArg(program);
  for (const std::string& arg : args) {
    line += ' ';
    line += QuoteArg(arg);
  }
  return line;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return args;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      const char c = line[i];
      if (c == '\\') {
        std::size_t n = 0;
        while (i < line.size() && line[i] == '\\') ++n, ++i;
        if (i < line.size() && line[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c;
        ++i;
      }
    }
    args.push_back(std::move(arg));
  }
}

namespace {

// QuoteCmdArg's work; force puts the text in quotes whatever it holds.
Result<std::string> CmdQuote(std::string_view arg, bool force) {
  if (arg.find_first_of("\r\n") != std::string_view::npos) {
    return {{}, Refuse(arg, "it holds a line end")};
  }
  if (arg.find('\0') != std::string_view::npos) {
    return {{}, Refuse(arg, "it holds a NUL character")};
  }
  bool quote = force || arg.empty() || arg.find_first_of(kCmdSpecial) != std::string_view::npos;
  std::string out;
  if (quote) out += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      out += c;
      continue;
    }
    if (c == '"') {
      // The backslashes are doubled for the program's own parser, which reads
      // 2n backslashes before a quote as n; the quote itself is doubled so
      // that cmd, which toggles its quoted state at every quote, is back
      // inside quotes at once.
      out.append(backslashes, '\\');
      out += "\"\"";
    } else if (c == '%') {
      // "%%cd:~,%" reads as a literal '%' followed by an empty substring of
      // %cd%: whatever follows can no longer pair with this '%'.
      out += "%%cd:~,%";
    } else {
      out += c;
    }
    backslashes = 0;
  }
  if (quote) {
    out.append(backslashes, '\\');
    out += '"';
  }
  return {std::move(out), {}};
}

}  // namespace

Result<std::string> QuoteCmdArg(std::string_view arg) { return CmdQuote(arg, false); }

Result<std::string> BatchCommandLine(std::string_view script, const std::vector<std::string>& args) {
  // A Windows file name holds no quote and does not end in a backslash; with
  // either, the quoted script name could be broken out of.
  if (script.empty() || script.find('"') != std::string_view::npos || script.back() == '\\') {
    return {{}, Refuse(script, "not a batch file name that cmd can run safely")};
  }
  auto [name, name_err] = CmdQuote(script, true);
  if (name_err) return {{}, name_err};
  std::string line = "cmd.exe /d /e:ON /v:OFF /c \"" + name;
  for (const std::string& arg : args) {
    auto [quoted, err] = CmdQuote(arg, false);
    if (err) return {{}, err};
    line += ' ';
    line += quoted;
  }
  line += '"';
  return {std::move(line), {}};
}

Result<std::string> CmdExeCommandLine(std::string_view program, const std::vector<std::string>& args) {
  std::string line = QuoteArg(program);
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Text before the command is cmd's own switches; anything that is not a
    // plain switch could be read as part of a command.
    if (arg.size() < 2 || arg[0] != '/' ||
        arg.find_first_of(kCmdSpecial) != std::string_view::npos ||
        arg.find_first_of("\r\n\\/", 1) != std::string_view::npos) {
      return {{}, Refuse(arg, "only switches may come before /c or /k")};
    }
    line += ' ';
    line += arg;
    if (sys::EqualFold(arg, "/c") || sys::EqualFold(arg, "/k") || sys::EqualFold(arg, "/r")) {
      ++i;
      break;
    }
  }
  if (i == args.size()) return {std::move(line), {}};
  line += " \"";
  for (std::size_t first = i; i < args.size(); ++i) {
    if (args[i] == kCmdThen) {
      line += i == first ? "&&" : " &&";
      continue;
    }
    auto [quoted, err] = QuoteCmdArg(args[i]);
    if (err) return {{}, err};
    if (i != first) line += ' ';
    line += quoted;
  }
  line += '"';
  return {std::move(line), {}};
}

bool IsBatchFile(std::string_view path) {
  std::string_view base = BaseName(path);
  return sys::EndsWithFold(base, ".bat") || sys::EndsWithFold(base, ".cmd");
}

bool IsCmdExe(std::string_view path) { return sys::EqualFold(BaseName(path), "cmd.exe"); }

}  // namespace nomadkit::proc
