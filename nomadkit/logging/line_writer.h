// Renders each entry's JSON form as one human-readable line:
//
//   Tue, 14 May 2019 09:41:07 CEST INF nomadkit/nomadkit.cpp:123 > Root path: C:\Tools\quayshell
//
// time (RFC 1123, local zone abbreviation), level (DBG INF WRN ERR FTL PNC),
// caller, message, then the remaining fields as name=value, error first.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "nomadkit/error.h"
#include "nomadkit/logging/logger.h"

namespace nomadkit::logging {

// Something that takes bytes in one call: the log file writer, or a test's
// buffer.
class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  virtual Result<std::size_t> write(std::string_view bytes) = 0;
};

// The line for one JSON entry, ending in "\n"; "cannot decode event: %s" when
// the entry is not a JSON object.
Result<std::string> FormatLine(std::string_view entry);

// The caller part: cwd and then one leading "/" removed, " >" appended; empty
// for an empty caller. An empty cwd (unknown working folder) removes nothing.
std::string CallerPart(std::string_view caller, std::string_view cwd, bool cwd_known);

class LineWriter : public LevelWriter {
 public:
  explicit LineWriter(std::shared_ptr<ByteWriter> out) : out_(std::move(out)) {}
  // Formats the entry and hands the whole line to the output in one write.
  Error WriteLevel(LogLevel level, std::string_view entry) override;

 private:
  std::shared_ptr<ByteWriter> out_;
};

}  // namespace nomadkit::logging
