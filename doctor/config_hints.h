// What in a configuration file's text YAML reads otherwise than its writer
// meant. Each hint names a line and a key, never a value: the value may be
// a password.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace doctor {

struct LineHint {
  int line = 0;  // one-based
  std::string text;
  std::string fix;
};

// Tabs in a line's indentation (YAML indents with spaces only), and plain
// values that begin with a character YAML gives a meaning: ! (a tag), & (an
// anchor), * (an alias), # (a comment), @ and ` (reserved), % (a directive).
std::vector<LineHint> TextHints(std::string_view text);

// The names of common.env entries whose value comes out empty although the
// file writes something after the colon (a tag, a comment, a null), each
// with its line. Empty for a text that is not valid YAML.
struct EmptyEnv {
  int line = 0;
  std::string name;
};
std::vector<EmptyEnv> EmptyEnvValues(std::string_view text);

}  // namespace doctor
