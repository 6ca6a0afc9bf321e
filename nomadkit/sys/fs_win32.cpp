#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <type_traits>

#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/append_gate_win32.h"
#include "nomadkit/sys/handle_win32.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/wide.h"
#include "nomadkit/sys/write_loop.h"

namespace nomadkit::sys {
namespace {

// Widens a path for the API; the error names the operation and the path.
Result<std::wstring> WidePath(std::string_view op, std::string_view path) {
  auto [w, err] = Widen(path);
  if (err) return {{}, Error(std::string(op) + " " + std::string(path) + ": " + err.message(), err.kind())};
  return {std::move(w), {}};
}

// Writes all of data, in pieces of at most 1 GiB (a DWORD count each).
Error WriteAll(HANDLE h, std::string_view data, std::string_view path) {
  WriteEnd end = WriteLoop(data, std::size_t{1} << 30,
                           [h](const char* p, std::size_t n, std::size_t* written) {
                             DWORD put = 0;
                             BOOL ok = ::WriteFile(h, p, static_cast<DWORD>(n), &put, nullptr);
                             *written = put;
                             return ok != 0;
                           });
  if (end == WriteEnd::kDone) return {};
  return PathError("write", path, end == WriteEnd::kStalled ? ERROR_WRITE_FAULT : GetLastError());
}

// Ends a FindFirstFileW search.
struct FindCloser {
  void operator()(HANDLE h) const { FindClose(h); }
};
using ScopedFind = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

}  // namespace

std::string NativePath(std::string_view path) { return std::string(path); }

Result<FileInfo> Stat(std::string_view path) {
  auto [w, err] = WidePath("stat", path);
  if (err) return {{}, err};
  if (w.empty()) return {{}, PathError("stat", path, ERROR_PATH_NOT_FOUND)};
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(w.c_str(), GetFileExInfoStandard, &data)) {
    return {{}, PathError("stat", path, GetLastError())};
  }
  FileInfo info;
  info.is_dir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return {info, {}};
}

Error Mkdir(std::string_view path) {
  auto [w, err] = WidePath("mkdir", path);
  if (err) return err;
  if (w.empty()) return PathError("mkdir", path, ERROR_PATH_NOT_FOUND);
  if (!CreateDirectoryW(w.c_str(), nullptr)) return PathError("mkdir", path, GetLastError());
  return {};
}

Result<std::string> ReadFileRange(std::string_view path, std::uint64_t offset, std::size_t size) {
  auto [w, err] = WidePath("open", path);
  if (err) return {{}, err};
  // Other programs may go on writing, renaming or removing the file.
  ScopedHandle h(CreateFileW(w.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return {{}, PathError("open", path, GetLastError())};
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (offset > 0 && !SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN)) {
    return {{}, PathError("seek", path, GetLastError())};
  }
  std::string data;
  LARGE_INTEGER whole;
  if (GetFileSizeEx(h.get(), &whole) && static_cast<std::uint64_t>(whole.QuadPart) > offset) {
    data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(whole.QuadPart - offset, size)));
  }
  char buf[64 * 1024];
  while (size > 0) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(sizeof buf, size));
    if (!::ReadFile(h.get(), buf, want, &got, nullptr)) return {{}, PathError("read", path, GetLastError())};
    if (got == 0) break;
    data.append(buf, got);
    size -= got;
  }
  return {std::move(data), {}};
}

Result<std::string> ReadFile(std::string_view path) { return ReadFileRange(path, 0, SIZE_MAX); }

Error WriteFile(std::string_view path, std::string_view data) {
  auto [w, err] = WidePath("open", path);
  if (err) return err;
  ScopedHandle h(CreateFileW(w.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return PathError("open", path, GetLastError());
  return WriteAll(h.get(), data, path);
}

Result<std::vector<DirEntry>> ReadDir(std::string_view path) {
  std::string pattern(path);
  if (pattern.empty() || !IsSeparator(pattern.back())) pattern += '\\';
  pattern += '*';
  auto [w, err] = WidePath("open", path);
  if (err) return {{}, err};
  auto [wpattern, perr] = Widen(pattern);
  if (perr) return {{}, perr};
  WIN32_FIND_DATAW fd;
  HANDLE first = FindFirstFileW(wpattern.c_str(), &fd);
  if (first == INVALID_HANDLE_VALUE) return {{}, PathError("open", path, GetLastError())};
  ScopedFind find(first);
  std::vector<DirEntry> entries;
  do {
    std::string name = Narrow(fd.cFileName);
    if (name == "." || name == "..") continue;
    entries.push_back({std::move(name), (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(find.get(), &fd));
  DWORD code = GetLastError();
  if (code != ERROR_NO_MORE_FILES) return {{}, PathError("readdir", path, code)};
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return {std::move(entries), {}};
}

Error Rename(std::string_view from, std::string_view to) {
  auto [wf, ferr] = WidePath("rename", from);
  if (ferr) return ferr;
  auto [wt, terr] = WidePath("rename", to);
  if (terr) return terr;
  if (!MoveFileExW(wf.c_str(), wt.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return Error("rename " + std::string(from) + " " + std::string(to) + ": " +
                 SystemMessage(GetLastError()));
  }
  return {};
}

namespace {

// Another program holds the file for a moment: another start replacing it, a
// virus scanner or an indexer looking at the new file (which may take seconds
// on a slow USB stick), an editor reading it. A replacement over a file that
// is open fails with ERROR_ACCESS_DENIED on Windows, so that code counts too,
// as long as the file is not read-only or a folder (then it is refused for
// good).

bool HeldForAMoment(const std::wstring& path, DWORD code) {
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return true;
  if (code != ERROR_ACCESS_DENIED) return false;
  DWORD attrs = GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES &&
         (attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// A name beside path that no other process or call uses.
std::wstring TempBeside(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  return path + L"." + WideDecimal(GetCurrentProcessId()) + L"-" +
         WideDecimal(counter.fetch_add(1)) + L".tmp";
}

}  // namespace

Error WriteFileAtomic(std::string_view path, std::string_view data) {
  auto [w, err] = WidePath("open", path);
  if (err) return err;
  if (w.empty()) return PathError("open", path, ERROR_PATH_NOT_FOUND);

  // An existing file must be one that could be rewritten in place: the same
  // open refuses a read-only file, a folder and a file locked against writing.
  for (int retry = 1;; ++retry) {
    ScopedHandle probe(CreateFileW(w.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD code = probe.valid() ? ERROR_SUCCESS : GetLastError();
    if (code == ERROR_SUCCESS && HoldsExactly(path, data)) return {};
    if (code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND) break;
    const std::uint32_t pause = ReplaceRetryPauseMs(retry);
    if (pause == 0 || !HeldForAMoment(w, code)) return PathError("open", path, code);
    Sleep(pause);
  }

  const std::wstring temp = TempBeside(w);
  {
    ScopedHandle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return PathError("open", path, GetLastError());
    Error werr = WriteAll(h.get(), data, path);
    // The content reaches the disk before the name does: MOVEFILE_WRITE_THROUGH
    // flushes the rename, not the file's data.
    if (!werr && !FlushFileBuffers(h.get())) werr = PathError("write", path, GetLastError());
    if (werr) {
      h.Close();
      DeleteFileW(temp.c_str());
      return werr;
    }
  }

  for (int retry = 1;; ++retry) {
    if (MoveFileExW(temp.c_str(), w.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    DWORD code = GetLastError();
    const std::uint32_t pause = ReplaceRetryPauseMs(retry);
    if (pause == 0 || !HeldForAMoment(w, code)) {
      DeleteFileW(temp.c_str());
      return PathError("replace", path, code);
    }
    Sleep(pause);
  }
}

Error Remove(std::string_view path) {
  auto [w, err] = WidePath("remove", path);
  if (err) return err;
  if (DeleteFileW(w.c_str())) return {};
  DWORD code = GetLastError();
  if (RemoveDirectoryW(w.c_str())) return {};
  return PathError("remove", path, code);
}

struct File::Native {
  ScopedHandle handle;
  AppendGate gate;  // leaves before the handle closes
};

void File::NativeDeleter::operator()(Native* native) const { delete native; }

Result<File> File::OpenAppend(std::string_view path) {
  auto [w, err] = WidePath("open", path);
  if (err) return {{}, err};
  if (w.empty()) return {{}, PathError("open", path, ERROR_PATH_NOT_FOUND)};
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the end,
  // whoever else appends to the file. FILE_READ_DATA lets a write take its
  // lock.
  ScopedHandle h(CreateFileW(w.c_str(), FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return {{}, PathError("open", path, GetLastError())};
  return {File(new Native{std::move(h), {}}, path), {}};
}

Error File::WriteNative(Native& native, std::string_view data, const std::string& path) {
  AppendTurn turn(native.gate, native.handle.get());
  return WriteAll(native.handle.get(), data, path);
}

}  // namespace nomadkit::sys
