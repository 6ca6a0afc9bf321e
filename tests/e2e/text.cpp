/*
 * Turns UTF-8 paths into the forms Windows calls need and builds file and folder helpers on top of
 * them. The helpers that open, create, copy, delete or query a path first pass it through
 * LongPath, so relative, mixed-slash and over-long paths end up in one prefixed absolute form.
 * Writing and copying create the parent folders first. Failures are mostly not reported: a read
 * gives empty text and a write stops, so a caller that cares has to check the result afterwards;
 * RemoveTree does this itself.
 */
#include "tests/e2e/text.h"

#include <windows.h>

#include <algorithm>
#include <memory>

namespace e2e {

namespace {

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct FindCloser {
  void operator()(HANDLE h) const { FindClose(h); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

Handle Open(const std::string& path, DWORD access, DWORD disposition) {
  HANDLE h = CreateFileW(LongPath(path).c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null; turning it into null
  // lets callers test the Handle and keeps the closer from running on it.
  return Handle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

// The folder that holds path; empty when path names none.
std::string Parent(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

// Everything in dir (a long path), then dir itself.
void RemoveTreeLong(const std::wstring& dir) {
  WIN32_FIND_DATAW found;
  HANDLE first = FindFirstFileW((dir + L"\\*").c_str(), &found);
  if (first != INVALID_HANDLE_VALUE) {
    // Lives only inside this block, so the search is closed before the folder is removed below; an
    // open search handle would keep the folder in place.
    FindHandle find(first);
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = dir + L"\\" + name;
      const DWORD attributes = found.dwFileAttributes;
      // DeleteFileW refuses a read-only file, so the flag goes first.
      if (attributes & FILE_ATTRIBUTE_READONLY) {
        SetFileAttributesW(child.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
      }
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(child.c_str());
      } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveDirectoryW(child.c_str());  // the link, not what it points to
      } else {
        RemoveTreeLong(child);
      }
    } while (FindNextFileW(find.get(), &found));
  }
  RemoveDirectoryW(dir.c_str());
}

}  // namespace

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::filesystem::path FsPath(const std::string& path) { return std::filesystem::path(Wide(path)); }

std::wstring LongPath(std::string_view path) {
  const std::wstring wide = Wide(path);
  if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  // The full path, with . and .. resolved and slashes turned: the prefix
  // passes the rest to the file system as it is.
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  // The first call counts the terminator and the second does not, so resize cuts the spare
  // character: for C:\a n is 5, then 4.
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(n);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string BuildPath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  // Wine maps the Unix root to drive Z:.
  if (!out.empty() && out.front() == '\\') out = "Z:" + out;
  return out;
}

std::string PathKey(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '/') c = '\\';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Slashes(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string Join(std::string_view base, std::string_view rest) {
  return std::string(base) + "\\" + std::string(rest);
}

std::string ReadFile(const std::string& path) {
  Handle file = Open(path, GENERIC_READ, OPEN_EXISTING);
  std::string out;
  if (!file) return out;
  // Reads pieces until one returns 0 bytes, the end of the file; a failing read ends the loop too,
  // and the text gathered so far is returned.
  char buf[65536];
  DWORD got = 0;
  while (::ReadFile(file.get(), buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  return out;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  MakeFolders(Parent(path));
  Handle file = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
  if (!file) return;
  while (!bytes.empty()) {
    DWORD wrote = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    // A write may take fewer bytes than asked, so the view moves on by what was written; a write
    // of 0 bytes ends the loop, which would otherwise never finish.
    if (!::WriteFile(file.get(), bytes.data(), chunk, &wrote, nullptr) || wrote == 0) return;
    bytes.remove_prefix(wrote);
  }
}

void Copy(const std::string& from, const std::string& to) {
  MakeFolders(Parent(to));
  CopyFileW(LongPath(from).c_str(), LongPath(to).c_str(), FALSE);
}

void MakeFolders(const std::string& path) {
  if (path.empty()) return;
  const std::wstring full = LongPath(path);
  // Every folder from the top down; those that exist (and the drive or the
  // share itself) refuse, which is all right.
  for (size_t at = full.find(L'\\', 4); at != std::wstring::npos; at = full.find(L'\\', at + 1)) {
    CreateDirectoryW(full.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryW(full.c_str(), nullptr);
}

bool RemoveTree(const std::string& path) {
  const std::wstring full = LongPath(path);
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    RemoveTreeLong(full);
  } else {
    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(full.c_str());
  }
  // Errors on single files are not collected; whether the path is still there decides the result.
  return GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(LongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit too, so a missing path must be ruled
  // out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace e2e
