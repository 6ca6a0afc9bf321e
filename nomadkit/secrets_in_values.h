// The secrets of a configuration file as the YAML parser reads its
// documents: the values of secret names wherever they stand (in a flow map,
// through an alias or a merge key), the value of NAME=value texts with a
// secret NAME, and URL and proxy passwords inside scalars.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "nomadkit/secret_edit.h"
#include "nomadkit/yaml/document.h"

namespace nomadkit {

// A range [from, to) of a scalar's text that is secret: the value of
// NAME=value, the password of a URL or a proxy address.
struct ScalarPart {
  const yaml::Node* node;
  std::size_t from;
  std::size_t to;
};

struct SecretValues {
  yaml::PartialDocument read;            // every document up to the first error
  std::vector<const yaml::Node*> whole;  // the scalars of secret names' values
  std::vector<ScalarPart> parts;         // secret parts of other scalars
  std::unordered_set<std::string> texts;  // each secret text found
};

// Parses the text (which the parser must be able to read byte for byte).
SecretValues FindSecretValues(std::string_view text);

// Where the text is to be masked: the whole scalars and parts found, and
// every other scalar that stands as a value and shows one of texts (which
// may hold secrets found otherwise).
std::vector<Edit> SecretValueEdits(std::string_view text, const SecretValues& found,
                                   const std::unordered_set<std::string>& texts);

}  // namespace nomadkit
