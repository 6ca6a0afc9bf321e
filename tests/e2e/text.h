// Small text and file helpers of the end-to-end tests. Texts are UTF-8;
// paths are Windows paths in UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace e2e {

std::wstring Wide(std::string_view utf8);
std::filesystem::path FsPath(const std::string& path);

// The full path with Windows' long-path prefix (\\?\C:\... or
// \\?\UNC\server\share\...). The test programs carry no long-path
// manifest, and Windows refuses them a plain path of MAX_PATH characters or
// more; with the prefix it takes any length. The file helpers below all go
// through it, so a fixture may build folders deeper than MAX_PATH.
std::wstring LongPath(std::string_view path);

// A path of the build (a Unix path under Wine) in the form Windows programs use.
std::string BuildPath(std::string_view path);

// Every backslash replaced by a forward slash: the form the launcher gives
// MACHINE_STORAGE_PATH. Written out here rather than taken from the frame, so
// the tests do not check the launcher against its own code.
std::string Slashes(std::string_view path);

// The path as Windows compares paths: ASCII letters in lower case, every
// forward slash a backslash.
std::string PathKey(std::string_view path);

// Joins with single backslashes, like the launcher does.
std::string Join(std::string_view base, std::string_view rest);

std::string ReadFile(const std::string& path);  // empty when missing
void WriteFile(const std::string& path, std::string_view bytes);  // creates parents
void Copy(const std::string& from, const std::string& to);  // creates parents
void MakeFolders(const std::string& path);
// Removes the folder with everything in it (read-only files too; a link is
// removed, not followed). False when something is left.
bool RemoveTree(const std::string& path);
bool Exists(const std::string& path);
bool IsFolder(const std::string& path);

}  // namespace e2e
