#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "nomadkit/sys/fd_posix.h"
#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/path.h"
#include "nomadkit/sys/syserr.h"
#include "nomadkit/sys/write_loop.h"

namespace nomadkit::sys {
namespace {

bool HasNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

Error NulError(std::string_view op, std::string_view path) {
  return Error(std::string(op) + " " + std::string(path) + ": invalid argument",
               ErrorKind::kInvalidArgument);
}

// Ends a listing begun with opendir.
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

// The frame builds Windows-form paths; here a backslash separates folders.
std::string NativePath(std::string_view path) { return ToSlash(path); }

Result<FileInfo> Stat(std::string_view path) {
  if (HasNul(path)) return {{}, NulError("stat", path)};
  struct stat st;
  if (::stat(NativePath(path).c_str(), &st) != 0) return {{}, PathError("stat", path, LastErrorCode())};
  FileInfo info;
  info.is_dir = S_ISDIR(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  return {info, {}};
}

Error Mkdir(std::string_view path) {
  if (HasNul(path)) return NulError("mkdir", path);
  if (::mkdir(NativePath(path).c_str(), 0777) != 0) return PathError("mkdir", path, LastErrorCode());
  return {};
}

namespace {

// Appends to *data what fd holds from its position on, at most max bytes.
Error ReadOn(int fd, std::string_view path, std::uint64_t max, std::string* data) {
  char buf[64 * 1024];
  while (max > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, max));
    ssize_t got = ::read(fd, buf, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return PathError("read", path, LastErrorCode());
    }
    if (got == 0) break;
    data->append(buf, static_cast<std::size_t>(got));
    max -= static_cast<std::uint64_t>(got);
  }
  return {};
}

Result<std::string> ReadPart(std::string_view path, std::uint64_t offset, std::uint64_t max) {
  if (HasNul(path)) return {{}, NulError("open", path)};
  ScopedFd fd(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return {{}, PathError("open", path, LastErrorCode())};
  // Only a part asks for a position: a whole read works on a pipe too.
  if (offset > 0 && ::lseek(fd.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
    return {{}, PathError("seek", path, LastErrorCode())};
  }
  std::string data;
  if (Error err = ReadOn(fd.get(), path, max, &data)) return {{}, err};
  return {std::move(data), {}};
}

}  // namespace

Result<std::string> ReadFile(std::string_view path) { return ReadPart(path, 0, UINT64_MAX); }

Result<std::string> ReadFileRange(std::string_view path, std::uint64_t offset, std::size_t size) {
  return ReadPart(path, offset, size);
}

Error WriteAll(int fd, std::string_view data, std::string_view name) {
  WriteEnd end = WriteLoop(data, std::size_t{1} << 30,
                           [fd](const char* p, std::size_t n, std::size_t* written) {
                             ssize_t put;
                             do {
                               put = ::write(fd, p, n);
                             } while (put < 0 && errno == EINTR);
                             if (put < 0) return false;
                             *written = static_cast<std::size_t>(put);
                             return true;
                           });
  if (end == WriteEnd::kDone) return {};
  return PathError("write", name, end == WriteEnd::kStalled ? EIO : LastErrorCode());
}

Error WriteFile(std::string_view path, std::string_view data) {
  if (HasNul(path)) return NulError("open", path);
  ScopedFd fd(::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return PathError("open", path, LastErrorCode());
  return WriteAll(fd.get(), data, path);
}

Error WriteFileAtomic(std::string_view path, std::string_view data) {
  if (HasNul(path)) return NulError("open", path);
  const std::string native = NativePath(path);

  // An existing file must be one that could be rewritten in place: the same
  // open refuses a read-only file and a folder.
  {
    ScopedFd probe(::open(native.c_str(), O_WRONLY | O_CLOEXEC));
    if (probe.get() < 0 && errno != ENOENT) return PathError("open", path, LastErrorCode());
    if (probe.get() >= 0 && HoldsExactly(path, data)) return {};
  }

  // A name beside path that no other process or call uses.
  static std::atomic<unsigned> counter{0};
  const std::string temp = native + "." + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1)) + ".tmp";
  {
    ScopedFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0) return PathError("open", path, LastErrorCode());
    Error err = WriteAll(fd.get(), data, std::string(path));
    // The content reaches the disk before the name does.
    if (!err && ::fsync(fd.get()) != 0) err = PathError("write", path, LastErrorCode());
    if (err) {
      fd.Close();
      ::unlink(temp.c_str());
      return err;
    }
  }
  if (::rename(temp.c_str(), native.c_str()) != 0) {
    std::uint32_t code = LastErrorCode();
    ::unlink(temp.c_str());
    return PathError("replace", path, code);
  }
  return {};
}

Result<std::vector<DirEntry>> ReadDir(std::string_view path) {
  if (HasNul(path)) return {{}, NulError("open", path)};
  std::unique_ptr<DIR, DirCloser> d(opendir(NativePath(path).c_str()));
  if (d == nullptr) return {{}, PathError("open", path, LastErrorCode())};
  std::vector<DirEntry> entries;
  std::string base = NativePath(path);
  if (!base.empty() && base.back() != '/') base += '/';
  for (;;) {
    // readdir tells its end from a failure only through errno, which the
    // lstat of the entry before may have set.
    errno = 0;
    dirent* e = readdir(d.get());
    if (e == nullptr) break;
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    bool is_dir = lstat((base + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    entries.push_back({std::move(name), is_dir});
  }
  if (errno != 0) return {{}, PathError("readdir", path, LastErrorCode())};
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return {std::move(entries), {}};
}

Error Rename(std::string_view from, std::string_view to) {
  if (HasNul(from) || HasNul(to)) return NulError("rename", from);
  if (::rename(NativePath(from).c_str(), NativePath(to).c_str()) != 0) {
    return Error("rename " + std::string(from) + " " + std::string(to) + ": " +
                     SystemMessage(LastErrorCode()),
                 errno == ENOENT ? ErrorKind::kNotExist : ErrorKind::kOther);
  }
  return {};
}

Error Remove(std::string_view path) {
  if (HasNul(path)) return NulError("remove", path);
  if (::unlink(NativePath(path).c_str()) == 0) return {};
  int code = errno;
  if (::rmdir(NativePath(path).c_str()) == 0) return {};
  return PathError("remove", path, static_cast<std::uint32_t>(code));
}

struct File::Native {
  ScopedFd fd;
};

void File::NativeDeleter::operator()(Native* native) const { delete native; }

Result<File> File::OpenAppend(std::string_view path) {
  if (HasNul(path)) return {{}, NulError("open", path)};
  ScopedFd fd(::open(NativePath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0) return {{}, PathError("open", path, LastErrorCode())};
  return {File(new Native{std::move(fd)}, path), {}};
}

Error File::WriteNative(Native& native, std::string_view data, const std::string& path) {
  return WriteAll(native.fd.get(), data, path);
}

}  // namespace nomadkit::sys
