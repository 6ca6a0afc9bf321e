// Writing a value tree as block-style YAML text:
//
//   common:
//     args:
//     - a
//     env: {}
//
// Two spaces of indentation per level; list items at the indentation of the
// key that holds the list; [] and {} for empty collections; map entries in
// their stored order (sort with SortKeys first where order is free). Texts are
// written plain when plain reads back as the same text, double-quoted when
// plain would read as another type, looks sexagesimal or needs escapes,
// single-quoted when plain cannot carry them, and as a literal block when they
// have line breaks; flow texts are folded at spaces past column 80.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "nomadkit/error.h"
#include "nomadkit/yaml/value.h"

namespace nomadkit::yaml {

// Shared lists and maps are written out in full wherever they occur; these
// bound the work that a tree of shared nodes can cause.
inline constexpr std::size_t kMaxWriteNodes = 250'000;
inline constexpr std::size_t kMaxWriteBytes = 32u << 20;

// The text of a document holding v, ending in a line feed.
Result<std::string> Write(const Value& v);

// The form of one scalar as written on a line at the given column (for
// texts: plain, quoted or a literal block; the latter spans lines indented by
// indent): also the written form by which the configuration entry knows a
// secret value.
std::string FormatScalar(const Value& v, int indent = 2, int column = 0);

// text in single quotes, each inner ' doubled, on one line: the writer's
// form for a text that plain cannot carry. Only for a text without control
// characters (which need FormatScalar's double quotes), such as a path.
std::string SingleQuoted(std::string_view text);

// Shortest form that reads back as the same double, with ".0" added where
// it would otherwise read as an integer: 2.5, 1.0, 1e+21, .inf, -.inf, .nan.
std::string FormatFloat(double d);

}  // namespace nomadkit::yaml
