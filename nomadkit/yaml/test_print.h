// Test helper: GoogleTest prints a Value as its YAML text.
#pragma once

#include <ostream>

#include "nomadkit/yaml/value.h"
#include "nomadkit/yaml/writer.h"

namespace nomadkit::yaml {

inline void PrintTo(const Value& v, std::ostream* os) {
  auto [text, err] = Write(v);
  *os << (err ? err.message() : text);
}

}  // namespace nomadkit::yaml
