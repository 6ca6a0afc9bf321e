#include "nomadkit/proc/exec.h"

#include <cstddef>
#include <utility>

#include "nomadkit/console/child_output.h"
#include "nomadkit/sys/utf8.h"

namespace nomadkit::proc {

namespace {

bool IsWhiteSpace(char32_t c) {
  switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
    case 0x0020: case 0x0085: case 0x00A0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The text without white space at either end. A byte sequence that is not
// valid UTF-8 is not white space and ends the trimming on its side.
std::string_view TrimmedView(std::string_view text) {
  char32_t c;
  while (!text.empty()) {
    std::size_t len = sys::DecodeUtf8(text, &c);
    if (len == 0 || !IsWhiteSpace(c)) break;
    text.remove_prefix(len);
  }
  // From the back: the last sequence starts at the last byte that is not a
  // continuation byte, at most four bytes back, and must end the text.
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    if (sys::DecodeUtf8(text.substr(start), &c) != text.size() - start || !IsWhiteSpace(c)) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

// Trims without a second copy of what may be a very large output.
unsigned CodePageOf(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Ansi: return console::AnsiCodePage();
    case TextEncoding::Utf8: return console::kUtf8CodePage;
    case TextEncoding::ConsolePage: break;
  }
  return console::ChildCodePage();
}

void TrimInPlace(std::string& text) {
  const std::string_view kept = TrimmedView(text);
  const std::size_t front = static_cast<std::size_t>(kept.data() - text.data());
  text.resize(front + kept.size());
  text.erase(0, front);
}

}  // namespace

namespace detail {

std::string CommandWhat(std::string_view command) { return "exec: \"" + std::string(command) + "\""; }

Error TimeLimitError(const CmdOptions& options) {
  return Error(CommandWhat(options.Command) + ": no end within " +
               std::to_string(options.TimeLimit.count()) + " ms; stopped");
}

}  // namespace detail

std::string TrimSpace(std::string_view text) { return std::string(TrimmedView(text)); }

Result<CmdResult> Cmd(const CmdOptions& options) {
  Result<CmdResult> out;
  out.value.Options = options;
  out.err = detail::Run(options, &out.value);
  // Decoded here, before anything logs or masks it.
  const unsigned page = CodePageOf(options.Encoding);
  out.value.Stdout = console::ChildOutputText(std::move(out.value.Stdout), page);
  out.value.Stderr = console::ChildOutputText(std::move(out.value.Stderr), page);
  TrimInPlace(out.value.Stdout);
  TrimInPlace(out.value.Stderr);
  if (!out.err && out.value.ExitCode != 0) {
    out.err = Error("exit status " + std::to_string(out.value.ExitCode));
  }
  return out;
}

Error QuickCmd(std::string_view command, const std::vector<std::string>& args, std::string_view dir,
               TextEncoding encoding) {
  CmdOptions options;
  options.Command = std::string(command);
  options.Args = args;
  options.WorkingDir = std::string(dir);
  options.HideWindow = true;
  options.Encoding = encoding;
  auto [result, err] = Cmd(options);
  if (!err) return {};
  std::string text = err.message();
  if (result.ExitCode != 0) {
    text += " (exit code " + std::to_string(result.ExitCode) + ")";
    if (!result.Stderr.empty()) text += "\n" + result.Stderr + "\n";
  }
  return Error(std::move(text));
}

}  // namespace nomadkit::proc
