// The order in which map keys are written: null first, then booleans and
// numbers by value (false as 0, true as 1), then texts in natural order
// (letters by code, a non-letter before a letter, runs of digits by their
// numeric value, a text before any longer text that begins with it).
#pragma once

#include "nomadkit/error.h"
#include "nomadkit/yaml/value.h"

namespace nomadkit::yaml {

bool KeyLess(const Value& a, const Value& b);

// A copy of v in which the entries of every map are sorted by KeyLess. Shared
// lists and maps are sorted once and stay shared. Fails when v is nested
// deeper than kMaxDepth.
Result<Value> SortKeys(const Value& v);

}  // namespace nomadkit::yaml
