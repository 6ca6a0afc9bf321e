// The log line writer: an entry built from arbitrary texts renders as one
// line plus exactly the line breaks of its message, so an error text can never
// break a line or forge another entry; arbitrary bytes as an entry either
// render or fail with an error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/logging/json_entry.h"
#include "nomadkit/logging/line_writer.h"

namespace {

std::size_t CountBreaks(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  // Raw bytes as an entry.
  auto [raw, raw_err] = nomadkit::logging::FormatLine(input);
  if (!raw_err && (raw.empty() || raw.back() != '\n')) std::abort();

  // An entry assembled the way the logger assembles it.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= input.size() && parts.size() < 4; ++i) {
    if (i == input.size() || input[i] == '\0') {
      parts.push_back(input.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.resize(4);
  const char* levels[] = {"debug", "info", "warn", "error", "fatal", "panic", "bogus"};
  std::string entry = "{";
  nomadkit::logging::AppendJsonField(entry, "level", levels[parts[0].size() % 7]);
  nomadkit::logging::AppendJsonField(entry, "error", parts[1]);
  // The logger fills caller and time itself, from the source location and
  // the clock; only level, error and message vary with what is logged.
  nomadkit::logging::AppendJsonField(entry, "caller", "launcher/main.cpp:42");
  nomadkit::logging::AppendJsonField(entry, "time", parts[2].size() % 2 ? "2019-05-14T09:41:07Z" : "2019-05-14T09:41:07+02:00");
  if (!parts[3].empty()) nomadkit::logging::AppendJsonField(entry, "message", parts[3]);
  entry += "}\n";

  auto [line, err] = nomadkit::logging::FormatLine(entry);
  if (err) {
    std::fprintf(stderr, "entry the logger built does not render: %s\n", err.message().c_str());
    std::abort();
  }
  if (line.empty() || line.back() != '\n' ||
      CountBreaks(line) != CountBreaks(parts[3]) + 1) {
    std::fprintf(stderr, "line breaks beyond the message's:\n%s", line.c_str());
    std::abort();
  }
  return 0;
}
