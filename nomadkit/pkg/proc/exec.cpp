#include "nomadkit/pkg/proc/exec.h"

#include <cstddef>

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

// Decodes the one UTF-8 sequence that makes up all of s. Returns false when s
// is not exactly one valid sequence (overlong forms and surrogates included).
bool DecodeOne(std::string_view s, char32_t* out) {
  if (s.empty()) return false;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = b(0);
  std::size_t len;
  char32_t c;
  char32_t min;
  if (lead < 0x80) {
    len = 1, c = lead, min = 0;
  } else if ((lead & 0xE0) == 0xC0) {
    len = 2, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, c = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (s.size() != len) return false;
  for (std::size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return false;
    c = (c << 6) | (b(i) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  *out = c;
  return true;
}

// Length of the sequence a lead byte announces, 0 for a byte that cannot lead.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

static std::string_view TrimmedView(std::string_view text) {
  // From the front: whole sequences while they are white space.
  while (!text.empty()) {
    std::size_t len = SequenceLength(static_cast<unsigned char>(text[0]));
    char32_t c;
    if (len == 0 || len > text.size() || !DecodeOne(text.substr(0, len), &c) || !IsWhiteSpace(c)) {
      break;
    }
    text.remove_prefix(len);
  }
  // From the back: the last sequence starts at the last byte that is not a
  // continuation byte, at most four bytes back.
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    char32_t c;
    if (!DecodeOne(text.substr(start), &c) || !IsWhiteSpace(c)) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::string TrimSpace(std::string_view text) { return std::string(TrimmedView(text)); }

namespace {

// Trims without a second copy of what may be a very large output.
void TrimInPlace(std::string& text) {
  const std::string_view kept = TrimmedView(text);
  const std::size_t front = static_cast<std::size_t>(kept.data() - text.data());
  text.resize(front + kept.size());
  text.erase(0, front);
}

}  // namespace

Result<CmdResult> Cmd(const CmdOptions& options) {
  Result<CmdResult> out;
  out.value.Options = options;
  out.err = detail::Run(options, &out.value);
  TrimInPlace(out.value.Stdout);
  TrimInPlace(out.value.Stderr);
  if (!out.err && out.value.ExitCode != 0) {
    out.err = Error("exit status " + std::to_string(out.value.ExitCode));
  }
  return out;
}

Error QuickCmd(std::string_view command, const std::vector<std::string>& args) {
  CmdOptions options;
  options.Command = std::string(command);
  options.Args = args;
  options.HideWindow = true;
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
