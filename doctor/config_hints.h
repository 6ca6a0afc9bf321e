// What in a configuration file YAML reads otherwise than its writer meant,
// found on the reading that start-up makes of it (nomadkit::ReadConfigBytes):
// the same bytes, decoded and parsed by the same code. Each hint names a line
// and a key, never a value: the value may be a password.
#pragma once

#include <string>
#include <vector>

#include "nomadkit/config/reading.h"

namespace doctor {

struct LineHint {
  int line = 0;  // one-based
  std::string text;
  std::string fix;
};

// Where the first document cannot be read: a tab in the indentation (YAML
// indents with spaces only), or a value that begins with a character YAML
// gives a meaning (@ and ` reserved, % a directive, * an alias of no
// anchor). Where it can: values that begin with ! (read as a tag), & (an
// anchor no alias refers to) or # (a comment, the value left empty).
std::vector<LineHint> ConfigHints(const nomadkit::ConfigReading& reading);

// The names of common.env entries whose value comes out empty although the
// file writes something after the colon (a tag, a comment, a null), each
// with its line. Empty for a first document that is not valid YAML.
struct EmptyEnv {
  int line = 0;
  std::string name;
};
std::vector<EmptyEnv> EmptyEnvValues(const nomadkit::ConfigReading& reading);

}  // namespace doctor
