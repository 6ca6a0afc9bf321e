// The secrets a configuration file's lines show, read line by line rather
// than as YAML: whatever follows a secret name on its line (tags, anchors,
// aliases, comments) and the lines that continue it, NAME=value items, the
// entries of one-line flow maps, "NAME: value" comments and proxy passwords.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "nomadkit/secret_edit.h"

namespace nomadkit {

struct LineSecrets {
  std::vector<Edit> edits;                // where the lines show them
  std::unordered_set<std::string> texts;  // each secret text found
};

// Reads every line of the text: "NAME: rest" and "NAME:rest" (indented,
// perhaps after "- ", NAME plain or quoted), "- NAME=value", one-line flow
// maps ({NAME: value, ...}) and comments.
LineSecrets FindSecretsInLines(std::string_view text);

}  // namespace nomadkit
