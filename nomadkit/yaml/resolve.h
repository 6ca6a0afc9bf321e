// YAML 1.1 typing of scalars: what a plain scalar means (null, boolean,
// integer, floating value or text) and what an explicit tag makes of one.
#pragma once

#include <string>
#include <string_view>

#include "nomadkit/error.h"
#include "nomadkit/yaml/value.h"

namespace nomadkit::yaml {

// Short tags, as they appear in messages.
inline constexpr std::string_view kNullTag = "!!null";
inline constexpr std::string_view kBoolTag = "!!bool";
inline constexpr std::string_view kIntTag = "!!int";
inline constexpr std::string_view kFloatTag = "!!float";
inline constexpr std::string_view kStrTag = "!!str";
inline constexpr std::string_view kBinaryTag = "!!binary";
inline constexpr std::string_view kTimestampTag = "!!timestamp";
inline constexpr std::string_view kMergeTag = "!!merge";
inline constexpr std::string_view kSeqTag = "!!seq";
inline constexpr std::string_view kMapTag = "!!map";

struct Resolved {
  std::string tag;  // short form
  Value value;
};

// The value of a plain scalar without a tag. "<<" is the merge key (tag
// !!merge, value the text "<<"); dates and times stay texts.
Resolved ResolvePlain(std::string_view text);

// The value of a scalar with an explicit tag (short form). Unknown tags give
// the text. An error "cannot decode !!str `...` as a !!int" when the text does
// not have the tag's form.
Result<Resolved> ResolveTagged(std::string_view tag, std::string_view text);

// "tag:yaml.org,2002:int" -> "!!int"; any other tag unchanged.
std::string ShortTag(std::string_view tag);

// Whether text has the YAML 1.1 form of a base-60 number (1:20, -3:25:45.5).
bool IsSexagesimal(std::string_view text);

// The text shortened for a message: in full up to 10 characters, otherwise
// its first 7 characters and "...".
std::string Abbreviate(std::string_view text);

}  // namespace nomadkit::yaml
