// Windows command-line quoting: any list of arguments, written with
// JoinCommandLine and read back by SplitCommandLine (the standard parsing
// rules), comes back unchanged; the cmd.exe form never lets a line end
// through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/proc/cmdline.h"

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
  std::vector<std::string> back = nomadkit::proc::SplitCommandLine(std::string_view(line).substr(5));
  if (back != args) std::abort();

  for (const auto& a : args) {
    auto [quoted, err] = nomadkit::proc::QuoteCmdArg(a);
    if (!err && quoted.find_first_of("\r\n") != std::string::npos) std::abort();
    if (err && a.find_first_of("\r\n") == std::string::npos) std::abort();
  }
  return 0;
}
