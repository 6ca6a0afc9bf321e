// Test support: a settings record that belongs to no real application, for
// the frame's tests of reading and checking a configuration. One field of
// every kind at the top and a nested record below:
//
//   app:
//     title: notes
//     retries: 3
//     verbose: false
//     window:
//       width: 800
//       height: 600
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nomadkit/settings_record.h"

namespace nomadkit::testutil {

struct WindowRecord : SettingsRecord {
  std::int64_t Width = 800;
  std::int64_t Height = 600;

  std::vector<SettingsField> Fields() override { return {{"width", &Width}, {"height", &Height}}; }
};

struct NeutralRecord : SettingsRecord {
  std::string Title = "notes";
  std::int64_t Retries = 3;
  bool Verbose = false;
  WindowRecord Window;

  std::vector<SettingsField> Fields() override {
    return {{"title", &Title}, {"retries", &Retries}, {"verbose", &Verbose}, {"window", &Window}};
  }
};

}  // namespace nomadkit::testutil
