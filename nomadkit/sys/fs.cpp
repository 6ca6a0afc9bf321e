/*
 * Builds the helpers that need no platform code of their own on Stat, ReadFile, Mkdir and
 * WriteNative. The yes-or-no questions turn an error into false, while MkdirAll and File::Write
 * hand it back.
 */
#include "nomadkit/sys/fs.h"

#include <algorithm>
#include <string>

#include "nomadkit/sys/path.h"

namespace nomadkit::sys {

bool IsFile(std::string_view path) {
  auto [info, err] = Stat(path);
  // Not the opposite of IsFolder: both are false when Stat fails.
  return !err && !info.is_dir;
}

bool IsFolder(std::string_view path) {
  auto [info, err] = Stat(path);
  return !err && info.is_dir;
}

bool HoldsExactly(std::string_view path, std::string_view data) {
  auto [info, serr] = Stat(path);
  if (serr || info.is_dir || info.size != data.size()) return false;
  auto [bytes, rerr] = ReadFile(path);
  return !rerr && bytes == data;
}

std::uint32_t ReplaceRetryPauseMs(int retry) {
  constexpr std::uint32_t kFirst = 10, kLongest = 1000, kTotal = 10000;
  std::uint32_t pause = 0, waited = 0;
  // Replays the schedule on each call, so no state is kept: 10, 20, 40 up to 640, then 1000 for
  // retries 8 to 15, 730 for retry 16 to reach 10000 in all, and 0 from retry 17.
  for (int i = 1; i <= retry; ++i) {
    waited += pause;
    pause = i == 1 ? kFirst : std::min(pause * 2, kLongest);
    pause = std::min(pause, kTotal - waited);
    if (pause == 0) return 0;
  }
  return pause;
}

Error MkdirAll(std::string_view path) {
  auto [info, serr] = Stat(path);
  if (!serr) {
    if (info.is_dir) return {};
    return Error("mkdir " + std::string(path) + ": not a directory");
  }
  // The parent first, outermost folder first; a path that is only a volume
  // or a root has none to create.
  const std::size_t vol = VolumeNameLength(path);
  // For "a/b/" i goes from 4 to 3, 2 and 1, leaving "a" as the parent.
  std::size_t i = path.size();
  while (i > vol && IsSeparator(path[i - 1])) --i;
  while (i > vol && !IsSeparator(path[i - 1])) --i;
  while (i > vol && IsSeparator(path[i - 1])) --i;
  if (i > vol) {
    if (Error perr = MkdirAll(path.substr(0, i))) return perr;
  }
  if (Error err = Mkdir(path)) {
    // Someone else may have created it meanwhile.
    auto [again, aerr] = Stat(path);
    if (!aerr && again.is_dir) return {};
    return err;
  }
  return {};
}

Result<std::size_t> File::Write(std::string_view data) {
  if (!is_open()) return {0, Error("write " + path_ + ": file already closed")};
  if (Error err = WriteNative(*native_, data, path_)) return {0, err};
  return {data.size(), {}};
}

}  // namespace nomadkit::sys
