#include <windows.h>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/handle_win32.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/wide.h"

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
  while (!data.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1 << 30));
    DWORD put = 0;
    if (!::WriteFile(h, data.data(), chunk, &put, nullptr)) {
      return PathError("write", path, GetLastError());
    }
    data.remove_prefix(put);
  }
  return {};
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

Result<std::string> ReadFile(std::string_view path) {
  auto [w, err] = WidePath("open", path);
  if (err) return {{}, err};
  ScopedHandle h(CreateFileW(w.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return {{}, PathError("open", path, GetLastError())};
  std::string data;
  LARGE_INTEGER size;
  if (GetFileSizeEx(h.get(), &size) && size.QuadPart > 0) {
    data.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buf[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(h.get(), buf, sizeof buf, &got, nullptr)) {
      return {{}, PathError("read", path, GetLastError())};
    }
    if (got == 0) break;
    data.append(buf, got);
  }
  return {std::move(data), {}};
}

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
};

void File::NativeDeleter::operator()(Native* native) const { delete native; }

Result<File> File::OpenAppend(std::string_view path) {
  auto [w, err] = WidePath("open", path);
  if (err) return {{}, err};
  if (w.empty()) return {{}, PathError("open", path, ERROR_PATH_NOT_FOUND)};
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the end,
  // whoever else appends to the file.
  ScopedHandle h(CreateFileW(w.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return {{}, PathError("open", path, GetLastError())};
  return {File(new Native{std::move(h)}, path), {}};
}

Error File::WriteNative(Native& native, std::string_view data, const std::string& path) {
  return WriteAll(native.handle.get(), data, path);
}

}  // namespace nomadkit::sys
