// The doctor's thin platform layer over its facts: reads what one check
// needs into the record, and nothing more. It only asks: files are read,
// never written; programs run hidden, with a time limit, and only with
// arguments that ask (versions, lists, status); the process environment is
// never changed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "doctor/facts.h"

namespace doctor {

// Reads the root folder as the launcher would, and the facts every check
// shares (the environment's relevant values, the time).
void GatherRoot(const std::string& root, Facts* f);

// Adds the facts the check of that name (verdicts.h) decides from; what an
// earlier check gathered is kept and not asked again.
void GatherFor(std::string_view check, std::chrono::milliseconds time_limit, Facts* f);

}  // namespace doctor
