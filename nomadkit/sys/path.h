// Lexical path rules of Windows, used on every platform: both the backslash
// and the forward slash separate folders, "C:" is a volume, "\\server\share"
// a network volume. Results use the platform separator (backslash on Windows,
// forward slash elsewhere). Nothing here touches the file system except Abs,
// which asks for the current folder.
#pragma once

#include <string>
#include <string_view>

#include "nomadkit/error.h"

namespace nomadkit::sys {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The path with every backslash replaced by a forward slash.
std::string ToSlash(std::string_view path);

// A folder's path to which a file name can be appended: a backslash added
// unless it ends in a separator already. "" stays "" (no folder, no root).
std::string WithTrailingSeparator(std::string_view folder);

// Length of the volume name at the start: 2 for "C:", the "\\server\share"
// part of a network path, 0 otherwise.
std::size_t VolumeNameLength(std::string_view path);

// Lexically shortest equivalent path: repeated separators folded, "." and
// ".." resolved, no trailing separator except at a root. "" gives ".".
std::string Clean(std::string_view path);

// Everything before the last separator, cleaned; "." when there is none.
std::string Dir(std::string_view path);

// The last element; "." for an empty path.
std::string Base(std::string_view path);

bool IsAbs(std::string_view path);

// The cleaned absolute form of path, made absolute against the current
// folder (on Windows also against the current drive).
Result<std::string> Abs(std::string_view path);

// The process's current working folder as the system reports it.
Result<std::string> Getwd();

}  // namespace nomadkit::sys
