// Several starts of one root folder at the same moment, as when a user
// double-clicks twice or opens a second terminal: none of them fails because
// another one writes the sample or the log at the same time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"

namespace e2e {
namespace {

// The sample, byte for byte.
const char kSample[] =
    "common:\n  args: []\n  env: {}\n  app_path: \"\"\napp:\n  machine:\n    name: default\n"
    "    host_cidr: 192.168.99.1/24\n    cpu: 1\n    ram: 1024\n    disk: 20000\n"
    "    shared_name: shared\n    on_exit_stop: false\n    on_exit_remove: false\n";

const char kConfig[] = "app:\n  machine:\n    on_exit_stop: true\n";

TEST(ConcurrentE2e, EightStartsOfOneRootAllReachTheShell) {
  constexpr int kStarts = 8;
  constexpr int kRounds = 3;
  Root root;
  root.AddApp();
  root.Config(kConfig);

  std::vector<Outcome> last;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<Outcome> outs = RunLaunchersTogether(root, kStarts);
    for (const Outcome& out : outs) {
      EXPECT_EQ(out.status, 0u) << "round " << round << "\n" << out.Describe();
      EXPECT_TRUE(out.boxes.empty()) << "round " << round << "\n" << out.Describe();
    }
    EXPECT_EQ(outs[0].Of("bash").size(), size_t{kStarts}) << outs[0].Describe();
    EXPECT_EQ(outs[0].Of("docker-machine").size(), size_t{kStarts}) << outs[0].Describe();
    // The sample is never missing, empty or mixed, whichever start wrote it last.
    EXPECT_EQ(ReadFile(root.At("quayshell.sample.yml")), kSample) << "round " << round;
    last = std::move(outs);
  }

  // Every run's entries are there, each one whole: entries of different runs
  // may alternate, but a line that mixed two of them would be an entry that
  // no run logs, or would take its place in the count.
  const std::vector<LogEntry>& log = last[0].log;
  std::map<std::string, int> count;
  for (const LogEntry& e : log) ++count[e.level + " " + e.message + (e.error.empty() ? "" : " error=" + e.error)];
  std::string configuration;
  for (const auto& [entry, n] : count) {
    if (entry.rfind("INF Configuration:\n", 0) == 0) configuration = entry;
  }
  EXPECT_NE(configuration.find("on_exit_stop: true\n"), std::string::npos) << configuration;
  const std::vector<std::string> expected = {
      "INF --------",
      "INF Starting Docker Toolbox 19.03.1-1 (nomadkit " + std::string(kFrameVersion) + ")...",
      "INF Release date: 2019-08-01",
      "INF Publisher: Docker (https://github.com/docker/toolbox)",
      "INF Root path: " + root.path(),
      "INF Loading main configuration...",
      std::string("INF read config:\n") + kConfig,
      "INF Decoding app configuration...",
      configuration,
      "INF Setting machine environment...",
      "INF Adding app to PATH...",
      "INF Starting up the shell... ",
      "INF Exiting...",
  };
  EXPECT_EQ(log.size(), expected.size() * kStarts * kRounds) << Describe(log);
  for (const std::string& entry : expected) {
    EXPECT_EQ(count[entry], kStarts * kRounds) << entry;
  }
  EXPECT_EQ(count.size(), expected.size()) << Describe(log);

  // Nothing is left beside the sample.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(FsPath(root.path()))) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"app", "data", "log", "nomadinfo.json", "quayshell.exe",
                                             "quayshell.sample.yml", "quayshell.yml"}));
}

}  // namespace
}  // namespace e2e
