// A YAML document as a tree of nodes, read with libyaml's event API.
//
// Aliases are resolved by sharing: an alias is a second reference to the node
// of its anchor, never a copy, so a document of nested aliases ("billion
// laughs") stays as small as its text. Mappings hold their effective entries:
// the merge key "<<" applied and a key given twice kept once, with the later
// value. Every limit that protects the reader is checked while building, so
// whatever walks a Document may recurse: no node is deeper than kMaxDepth,
// counting the levels reached through aliases.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nomadkit/error.h"
#include "nomadkit/yaml/value.h"

namespace nomadkit::yaml {

// Nesting levels of collections, aliases included.
inline constexpr int kMaxDepth = 256;
// The largest input read.
inline constexpr std::size_t kMaxInputBytes = 8u << 20;
// Entries that merge keys may copy in one document, all mappings together.
inline constexpr std::size_t kMaxMergedEntries = 1u << 20;

enum class Style { kPlain, kSingleQuoted, kDoubleQuoted, kLiteral, kFolded };

struct Node {
  enum class Kind { kScalar, kSequence, kMapping };

  Kind kind = Kind::kScalar;
  int line = 0;     // one-based line where the node starts
  std::string tag;  // short form: !!str, !!int, ..., !!seq, !!map
  int height = 1;   // levels of this node and those below it

  // Scalars: the text as written (quotes removed, escapes resolved), its
  // style, and its typed value (plain scalars by YAML 1.1, tags applied).
  std::string text;
  Style style = Style::kPlain;
  Value value;
  // Scalars: where the scalar itself is written (quotes and a block's
  // header included, an anchor or tag in front of it not), in characters from
  // the start of the input, a byte-order mark not counted: [start, end).
  // Empty for a value left out (the null of "key:" or of "key: &anchor").
  std::size_t start = 0;
  std::size_t end = 0;
  // Where the node's properties (anchor, tag) begin, in the same characters;
  // start when it has none. Collections: where the node begins.
  std::size_t pre = 0;
  std::string anchor;  // its anchor's name, empty for none
  // Scalars: why the scalar cannot take its explicit tag ("cannot decode
  // !!float `1.5` as a !!int"), empty when it can; value then holds the text.
  // Only reading the scalar into something fails on it (TagError).
  std::string error;

  // Sequences.
  std::vector<const Node*> items;
  // Mappings: the effective entries, keys unique, in the order in which each
  // key first appeared (merged entries before the mapping's own).
  std::vector<std::pair<const Node*, const Node*>> entries;
  // Mappings: the entries as written, in order: merge keys ("<<") and keys
  // given twice included.
  std::vector<std::pair<const Node*, const Node*>> written;

  bool is_null() const { return kind == Kind::kScalar && value.is_null(); }
};

struct Document {
  // Null when the input holds no document (empty, blank lines, comments).
  const Node* root = nullptr;
  std::vector<std::unique_ptr<Node>> nodes;  // owns every node
  // The anchor names that an alias refers to, in any document read.
  std::vector<std::string> aliased;
};

// Reads the first document of bytes; anything after it is ignored. A
// byte-order mark selects UTF-8, UTF-16LE or UTF-16BE; without one the input
// is UTF-8. Errors read "yaml: line N: <problem>" ("yaml: <problem>" where no
// line is known). A scalar that cannot take its tag is no error here: see
// Node::error and TagError.
Result<std::unique_ptr<Document>> Parse(std::string_view bytes);

// What a text that cannot be read held up to the point where reading failed:
// the error Parse gives, the nodes read before it, the collections still open
// then closed as they stood (a key still waiting for its value left out), and
// where the last complete piece ended (characters, as Node::end). For showing
// a broken file, never for using its content. Without an error, doc is what
// Parse gives.
struct PartialDocument {
  std::unique_ptr<Document> doc = std::make_unique<Document>();  // never null
  Error err;
  std::size_t read_to = 0;
  std::size_t err_at = 0;  // where the problem is (characters), with an error
  bool err_in_first = false;  // the error stops the first document (or comes before it)
};
PartialDocument ParseUntilError(std::string_view bytes);

// ParseUntilError over every document of the input, not only the first: the
// nodes of all of them are in doc.nodes, doc.root is the first one's, and an
// alias finds only an anchor of its own document. For looking at everything a
// file holds (its secrets), never for using its content.
PartialDocument ParseAllUntilError(std::string_view bytes);

// The generic value of a node; shared nodes give shared values.
Value ToValue(const Node& node);

// The first scalar at or below node (keys included, in the order written)
// that cannot take its tag, as "yaml: line N: cannot decode ...", or no
// error. Whoever reads a node's values asks this first.
Error TagError(const Node& node);

}  // namespace nomadkit::yaml
