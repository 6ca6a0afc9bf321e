#include "nomadkit/logging/rotating_file_writer.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "nomadkit/sys/path.h"

namespace nomadkit::logging {

namespace {

// The number n of a numbered copy: name is base + "." + n in decimal.
bool CopyNumber(std::string_view name, std::string_view base, long long* n) {
  if (name.size() <= base.size() + 1 || name.substr(0, base.size()) != base ||
      name[base.size()] != '.') {
    return false;
  }
  std::string_view digits = name.substr(base.size() + 1);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *n);
  return ec == std::errc() && end == digits.data() + digits.size();
}

// Opens the log file by the rules of open: a folder of that name fails, a
// missing file is created empty, an existing one is opened for appending.
Result<sys::File> OpenLogFile(std::string_view file_name) {
  auto [info, err] = sys::Stat(file_name);
  if (err && !err.IsNotExist()) return {{}, err};
  if (!err && info.is_dir) return {{}, Error("File " + std::string(file_name) + " is a directory")};
  // A missing file is created empty; an existing one is appended to, so every
  // write lands at its end.
  return sys::File::OpenAppend(file_name);
}

}  // namespace

RotatingFileWriter::RotatingFileWriter(std::string file_name, std::string folder, int copies,
                                       sys::File file)
    : file_name_(std::move(file_name)),
      folder_(std::move(folder)),
      copies_(copies),
      file_(std::move(file)) {}

Result<std::shared_ptr<RotatingFileWriter>> RotatingFileWriter::open(std::string_view file_name,
                                                                     int copies) {
  if (file_name.empty()) return {nullptr, Error("Wrong log path")};
  std::string folder = sys::Dir(file_name);
  auto [folder_info, folder_err] = sys::Stat(folder);
  if (folder_err) return {nullptr, folder_err};
  if (!folder_info.is_dir) {
    return {nullptr, Error("Path to log file " + folder + " is not directory")};
  }
  auto [file, err] = OpenLogFile(file_name);
  if (err) return {nullptr, err};
  if (copies < 0) return {nullptr, Error("numfiles must be 0 or more")};
  return {std::shared_ptr<RotatingFileWriter>(new RotatingFileWriter(
              std::string(file_name), std::move(folder), copies, std::move(file))),
          {}};
}

Result<std::size_t> RotatingFileWriter::write(std::string_view bytes) {
  std::lock_guard<std::mutex> lock(write_lock_);
  return file_.Write(bytes);
}

std::string RotatingFileWriter::InFolder(std::string_view name) const {
  std::string path = folder_;
  if (!path.empty() && !sys::IsSeparator(path.back())) path += sys::kSeparator;
  path += name;
  return path;
}

Error RotatingFileWriter::rotate(const std::function<void()>& on_done) {
  // Checking and claiming the mark is one step: of two callers at the same
  // time, one rotates and the other returns.
  if (rotating_.exchange(true)) return {};
  Error err = RotateClaimed();
  if (on_done) on_done();
  rotating_.store(false);
  return err;
}

Error RotatingFileWriter::RotateClaimed() {
  auto [entries, list_err] = sys::ReadDir(folder_);
  if (list_err) return list_err;

  const std::string base = sys::Base(file_name_);
  if (copies_ > 0) {
    std::vector<std::pair<long long, std::string>> kept;  // number, entry name
    for (const sys::DirEntry& entry : entries) {
      if (entry.is_dir) return Error("Rotation problem: File " + entry.name + " is directory");
      long long n;
      if (!CopyNumber(entry.name, base, &n)) continue;
      if (n >= copies_) {
        Error err = sys::Remove(InFolder(entry.name));
        if (err && !err.IsNotExist()) return err;
      } else {
        kept.emplace_back(n, entry.name);
      }
    }
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [n, name] : kept) {
      Error err = sys::Rename(InFolder(name), InFolder(base + "." + std::to_string(n + 1)));
      if (err) return err;
    }
    // Where the open file cannot be moved (Windows), the fresh file below is
    // the same one, opened again for appending.
    (void)sys::Rename(file_name_, file_name_ + ".1");
  } else {
    auto [info, err] = sys::Stat(file_name_);
    if (!err || !err.IsNotExist()) return {};  // still in place: keep writing to it
  }

  auto [fresh, open_err] = OpenLogFile(file_name_);
  if (open_err) return open_err;
  sys::File old;
  {
    std::lock_guard<std::mutex> lock(write_lock_);
    old = std::exchange(file_, std::move(fresh));
  }
  old.Close();
  return {};
}

}  // namespace nomadkit::logging
