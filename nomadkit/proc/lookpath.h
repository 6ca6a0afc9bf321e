// Where a program named by a command is looked for.
//
// A command that holds a path separator (Windows: a colon, backslash or
// slash) names one place only. Any other command is a bare name, looked for
// in each folder of the search path in order; the current folder only when
// the search path names it. On Windows a name is tried as it is when it
// already has an extension, then with each extension of PATHEXT appended.
// This is plain text work: the caller supplies the values of PATH and
// PATHEXT as they are at the moment of the call, and picks the first
// candidate that is an existing program file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/error.h"

namespace nomadkit::proc {

enum class PathStyle {
  kWindows,  // ';' between folders, '\' joins, PATHEXT applies
  kPosix,    // ':' between folders, '/' joins, no extensions
};

// The extensions tried on Windows when PATHEXT is unset or empty.
inline constexpr std::string_view kDefaultPathExt = ".COM;.EXE;.BAT;.CMD";

// Whether the command names a place rather than a bare name.
bool HasPathSeparator(std::string_view command, PathStyle style);

// The candidate files for command, in the order they are tried. Empty folder
// entries of path_list are skipped; surrounding double quotes of a Windows
// entry are removed. pathext is ignored for kPosix.
std::vector<std::string> ProgramCandidates(std::string_view command, std::string_view path_list,
                                           std::string_view pathext, PathStyle style);

// exec: "NAME": executable file not found in %PATH%
Error NotFoundError(std::string_view command);

}  // namespace nomadkit::proc
