/*
 * Turns a command name into an ordered list of file names to try, using string work alone and
 * never touching the disk. ProgramCandidates first settles which extensions apply, then either
 * expands the command in place or joins it to each search folder, and AddNames appends the results
 * in order. The path style decides the separators, the list delimiter and whether extensions
 * count. No state is kept between calls.
 */
#include "nomadkit/proc/lookpath.h"

#include <cstddef>

#include "nomadkit/sys/path.h"

namespace nomadkit::proc {

namespace {

std::string_view Separators(PathStyle style) {
  // A backslash separates on POSIX too: the frame builds Windows-form paths.
  return style == PathStyle::kWindows ? ":\\/" : "/\\";
}

// Splits text at sep, skipping empty pieces.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  // The pieces are views into text, so the caller's buffer must outlive them.
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    std::size_t cut = text.find(sep);
    std::string_view part = text.substr(0, cut);
    if (!part.empty()) parts.push_back(part);
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 1);
  }
  return parts;
}

bool HasExtension(std::string_view command, PathStyle style) {
  std::size_t dot = command.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::size_t sep = command.find_last_of(Separators(style));
  // A dot in a folder name does not count: in C:\v1.2\tool the last dot is at 5 and the last
  // separator at 7, so the result is false.
  return sep == std::string_view::npos || dot > sep;
}

std::vector<std::string> Extensions(std::string_view pathext) {
  std::vector<std::string> exts;
  for (std::string_view ext : Split(pathext.empty() ? kDefaultPathExt : pathext, ';')) {
    std::string e(ext);
    // Reading e[0] relies on Split dropping empty pieces. An entry EXE becomes .EXE.
    if (e[0] != '.') e.insert(e.begin(), '.');
    exts.push_back(std::move(e));
  }
  return exts;
}

// The names tried at one place: as it is when it has an extension, then with
// each extension appended.
void AddNames(std::string_view base, bool has_ext, const std::vector<std::string>& exts,
              std::vector<std::string>& out) {
  if (has_ext) out.emplace_back(base);
  for (const std::string& ext : exts) out.push_back(std::string(base) + ext);
}

std::string Join(std::string_view folder, std::string_view name, PathStyle style) {
  std::string path(folder);
  // Needs a non-empty folder, which Split and the check after quote removal ensure.
  char last = path.back();
  // A Windows folder of just C: gives C:tool, relative to that drive's current folder; a backslash
  // would make it the root.
  if (last != '/' && !(last == '\\') && !(style == PathStyle::kWindows && last == ':')) {
    path += style == PathStyle::kWindows ? '\\' : '/';
  }
  path += name;
  return path;
}

}  // namespace

bool HasPathSeparator(std::string_view command, PathStyle style) {
  return command.find_first_of(Separators(style)) != std::string_view::npos;
}

std::vector<std::string> ProgramCandidates(std::string_view command, std::string_view path_list,
                                           std::string_view pathext, PathStyle style) {
  std::vector<std::string> out;
  if (command.empty()) return out;
  const bool windows = style == PathStyle::kWindows;
  // True for POSIX, where exts is empty, so each place yields exactly one name.
  const bool has_ext = !windows || HasExtension(command, style);
  const std::vector<std::string> exts = windows ? Extensions(pathext) : std::vector<std::string>{};
  if (HasPathSeparator(command, style)) {
    AddNames(windows ? std::string(command) : sys::ToSlash(command), has_ext, exts, out);
    return out;
  }
  for (std::string_view folder : Split(path_list, windows ? ';' : ':')) {
    // The size check keeps a lone quote from matching as both ends.
    if (windows && folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') {
      folder = folder.substr(1, folder.size() - 2);
      if (folder.empty()) continue;
    }
    AddNames(Join(folder, command, style), has_ext, exts, out);
  }
  return out;
}

Error NotFoundError(std::string_view command) {
  return Error("exec: \"" + std::string(command) + "\": executable file not found in %PATH%",
               ErrorKind::kNotExist);
}

}  // namespace nomadkit::proc
