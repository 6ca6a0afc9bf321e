// Working folders and program paths for the programs the frame starts.
// Windows starts a program only in a folder whose full name, with the
// backslash it adds at the end, stays below MAX_PATH (260 UTF-16 units with
// the closing NUL), and only from a program file whose path does, whatever
// the long-path settings say (Windows 7 to 11); a longer one fails the start
// with a message that names neither the path nor the limit ("The system
// cannot find the file specified"), so the frame checks both first and falls
// back on the short (8.3) names where the volume keeps them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "nomadkit/error.h"

namespace nomadkit::sys {

// The most UTF-16 units a working folder's name may have, counting a
// closing backslash: MAX_PATH less the NUL.
inline constexpr std::size_t kMaxWorkingFolderUnits = 259;

// The number of UTF-16 units the UTF-8 text takes (a byte that is not valid
// UTF-8 counts as one).
std::size_t Utf16Length(std::string_view utf8);

// The most UTF-16 units a program's path may have: MAX_PATH less the NUL.
inline constexpr std::size_t kMaxProgramUnits = 259;

// Empty when dir may be a working folder on Windows; otherwise
// "working folder <dir>: N characters, longer than the 258 Windows allows
// (MAX_PATH)", N counted as Windows counts them, without the closing
// backslash.
Error CheckWorkingFolder(std::string_view dir);

// The name under which dir can be a started program's working folder: dir
// itself when CheckWorkingFolder accepts it; on Windows, when it does not,
// its short (8.3) name if the volume keeps those and that one is accepted
// (asked for under the \\?\ form, which lifts MAX_PATH from the question);
// otherwise CheckWorkingFolder's error. An empty dir stays empty (the
// caller's current folder). Elsewhere dir itself.
Result<std::string> WorkingFolder(std::string_view dir);

// Empty when path may be a started program's path on Windows; otherwise
// "program <path>: N characters, longer than the 259 Windows allows
// (MAX_PATH)".
Error CheckProgramPath(std::string_view path);

// The path under which the program file can be started: path itself when
// CheckProgramPath accepts it; on Windows, when it does not, its short (8.3)
// form if the volume keeps those and that one is accepted; otherwise
// CheckProgramPath's error. Elsewhere path itself.
Result<std::string> ProgramPath(std::string_view path);

// The \\?\ form of an absolute path, which the file functions take past
// MAX_PATH on every Windows version (the long-path setting of Windows 10 1607
// and later is off by default): \\?\C:\dir for C:\dir (or C:/dir),
// \\?\UNC\server\share\dir for \\server\share\dir. Any other path, one
// in that form already or a device path (\\.\), stays as it is.
std::string ExtendedLengthPath(std::string_view path);

// The ordinary form of a path in the \\?\ form; any other stays as it is.
std::string OrdinaryPath(std::string_view path);

// A working folder cmd accepts for dir: dir itself when it begins with a
// drive letter ("C:"), otherwise fallback. cmd refuses a network path
// (\\server\share\...) as its current folder: it warns and runs in the
// Windows folder instead.
std::string FolderForCmd(std::string_view dir, std::string_view fallback);

// A folder every program can start in: the system folder on Windows
// (C:\Windows\System32), "/" elsewhere.
std::string SystemFolder();

}  // namespace nomadkit::sys
