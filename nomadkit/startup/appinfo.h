// Reading nomadinfo.json into AppInfo.
#pragma once

#include <string_view>

#include "nomadkit/error.h"
#include "nomadkit/nomadkit.h"

namespace nomadkit {

// One JSON value: an object whose keys fill the fields (exact match first,
// then regardless of letter case; unknown keys ignored; absent or null fields
// stay empty; every matched value a string), or null for all fields empty.
Result<AppInfo> ParseAppInfo(std::string_view json);

}  // namespace nomadkit
