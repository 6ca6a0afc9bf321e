// Windows command-line quoting: any list of arguments, written with
// JoinCommandLine and read back by the standard parsing rules, comes back
// unchanged; the cmd.exe form never lets a line end through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/proc/cmdline.h"

namespace {

// The standard rules (CommandLineToArgvW and the C runtime) for the arguments
// after the program name: 2n backslashes before a quote give n and the quote
// toggles quoting; 2n+1 give n and a literal quote; "" inside quotes is a
// literal quote; other backslashes are literal.
std::vector<std::string> ParseArgs(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < line.size()) {
      char c = line[i];
      if (!quoted && (c == ' ' || c == '\t')) break;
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
        continue;
      }
      if (c == '"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg += c;
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\0') {
      args.emplace_back(input.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string line = nomadkit::proc::JoinCommandLine("prog", args);
  std::vector<std::string> back = ParseArgs(line.substr(line.find(' ') == std::string::npos ? line.size() : line.find(' ')));
  if (back != args) std::abort();

  for (const auto& a : args) {
    auto [quoted, err] = nomadkit::proc::QuoteCmdArg(a);
    if (!err && quoted.find_first_of("\r\n") != std::string::npos) std::abort();
    if (err && a.find_first_of("\r\n") == std::string::npos) std::abort();
  }
  return 0;
}
