// The file system, as the frame needs it. Paths are UTF-8; on Windows they
// reach the wide API, on POSIX a backslash is taken as a separator too, so the
// Windows-form paths built by the frame work in the native build.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/error.h"

namespace nomadkit::sys {

// The path as the system's calls take it: unchanged on Windows; elsewhere
// every backslash becomes a slash.
std::string NativePath(std::string_view path);

struct FileInfo {
  bool is_dir = false;
  std::uint64_t size = 0;
};

struct DirEntry {
  std::string name;
  bool is_dir = false;
};

// kNotExist when nothing is there.
Result<FileInfo> Stat(std::string_view path);

// Whether Stat finds a file (IsFile) or a folder (IsFolder) at path.
bool IsFile(std::string_view path);
bool IsFolder(std::string_view path);

// Creates one folder (mode 0777 where that means anything); its parent must
// exist.
Error Mkdir(std::string_view path);

// Creates the folder and every missing parent (mode 0777 where that means
// anything). An existing folder is success; something else in the way is an
// error "mkdir <path>: not a directory".
Error MkdirAll(std::string_view path);

Result<std::string> ReadFile(std::string_view path);

// At most size bytes of the file from offset on: fewer where the file ends
// before, none from its end on. Only those bytes are read, so a part of a
// large file (a disk image's header, a long log's end) costs no more than
// the part.
Result<std::string> ReadFileRange(std::string_view path, std::uint64_t offset, std::size_t size);

// Creates or truncates path and writes data (an ordinary file, 0644).
Error WriteFile(std::string_view path, std::string_view data);

// Gives path the content data in one step: whoever reads it, or replaces it
// at the same moment, meets the old content or a new one whole, never a part
// or a mix. The data goes to a new file beside path (0644), which then takes
// path's place once its content is on the disk; a replacement held up by
// another program (on Windows: a virus scanner, an indexer, another start) is
// tried again with growing pauses for about ten seconds (ReplaceRetryPauseMs).
// An existing path that could not
// be opened for writing (read-only, a folder, locked by a program that shares
// no writing) fails as that open would, "open <path>: <message>", and is left
// as it was; a failure to take its place reads "replace <path>: <message>".
// A file that passes that check and already holds exactly data is left as it
// is: nothing is written or flushed (HoldsExactly).
Error WriteFileAtomic(std::string_view path, std::string_view data);

// Whether path is a file whose content is exactly data; a file of another
// size is not read.
bool HoldsExactly(std::string_view path, std::string_view data);

// The pause in milliseconds before retry number retry (1, 2, ...) of a file
// operation held up by another program, or 0 when it is time to give up:
// 10 ms, doubling up to 1 s each, until the pauses add up to ten seconds.
std::uint32_t ReplaceRetryPauseMs(int retry);

// The entries of a folder without "." and "..", sorted by name (bytes).
Result<std::vector<DirEntry>> ReadDir(std::string_view path);

// Replaces an existing target.
Error Rename(std::string_view from, std::string_view to);

// Removes a file or an empty folder.
Error Remove(std::string_view path);

// An open file for appending. Move-only; closes on destruction. Other
// programs may read and write the file while it is open, but not delete or
// rename it.
class File {
 public:
  File() = default;

  // Opens path for appending, creating it (0644) when missing.
  static Result<File> OpenAppend(std::string_view path);

  // Writes all of data in one system call where the system allows it, at
  // the end of the file: writes of other processes appending to the same file
  // at the same moment come before or after it, never inside it.
  Result<std::size_t> Write(std::string_view data);

  bool is_open() const { return native_ != nullptr; }
  void Close() { native_.reset(); }
  const std::string& path() const { return path_; }

 private:
  // The system's open file, and what each platform defines for it.
  struct Native;
  struct NativeDeleter {
    void operator()(Native* native) const;
  };
  File(Native* native, std::string_view path) : native_(native), path_(path) {}
  static Error WriteNative(Native& native, std::string_view data, const std::string& path);

  std::unique_ptr<Native, NativeDeleter> native_;  // null when closed
  std::string path_;
};

}  // namespace nomadkit::sys
