// Test support: a fresh folder for one test, removed with everything in it
// afterwards. Paths are UTF-8, so prefixes with blanks and non-ASCII letters
// exercise the code under test with them.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "nomadkit/sys/fs.h"
#include "nomadkit/sys/path.h"

namespace nomadkit::testutil {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "nk") {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    const std::string stamp =
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    for (;;) {
      std::string name = std::string(prefix) + "_" + stamp + "_" + std::to_string(counter++);
      std::filesystem::path p = base / std::filesystem::path(std::u8string(name.begin(), name.end()));
      std::error_code ec;
      if (std::filesystem::create_directories(p, ec)) {
        fs_path_ = p;
        std::u8string u8 = p.u8string();
        path_.assign(u8.begin(), u8.end());
        return;
      }
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(fs_path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  const std::filesystem::path& fs_path() const { return fs_path_; }

  std::string Join(std::string_view name) const {
    return path_ + sys::kSeparator + std::string(name);
  }
  // The file's content; "<missing>" when it cannot be read.
  std::string Read(std::string_view name) const {
    auto [data, err] = sys::ReadFile(Join(name));
    return err ? std::string("<missing>") : data;
  }
  void Write(std::string_view name, std::string_view data) const {
    (void)sys::WriteFile(Join(name), data);
  }

 private:
  std::string path_;
  std::filesystem::path fs_path_;
};

}  // namespace nomadkit::testutil
