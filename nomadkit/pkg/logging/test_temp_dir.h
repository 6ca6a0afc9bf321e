// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "nomadkit/pkg/sys/fs.h"
#include "nomadkit/pkg/sys/path.h"

namespace nomadkit::logging {

// The folder lives exactly as long as the object, and files are named relative to it.
class TempDir {
 public:
  TempDir() {
    // Shared by all instances, so two folders made at the same clock reading still get different
    // names.
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path();
    const auto stamp = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    for (;;) {
      auto p = base / ("nk_logging_" + stamp + "_" + std::to_string(counter++));
      std::error_code ec;
      // Returns false when the folder already exists, so leftovers are not adopted; the next
      // counter value is tried.
      if (std::filesystem::create_directory(p, ec)) {
        path_ = p.string();
        return;
      }
    }
  }
  ~TempDir() {
    // With an error code remove_all reports failure without a filesystem exception, which must not
    // leave a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(std::string_view name) const {
    return path_ + sys::kSeparator + std::string(name);
  }
  // Reads a file; "<missing>" when it cannot be read.
  std::string Read(std::string_view name) const {
    auto [data, err] = sys::ReadFile(Join(name));
    return err ? std::string("<missing>") : data;
  }
  void Write(std::string_view name, std::string_view data) const {
    (void)sys::WriteFile(Join(name), data);
  }

 private:
  std::string path_;
};

}  // namespace nomadkit::logging
