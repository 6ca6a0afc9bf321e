#include "nomadkit/logging/hangup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "nomadkit/logging/line_writer.h"
#include "nomadkit/testing/temp_dir.h"
#include "nomadkit/logging/watcher.h"

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace nomadkit::logging {
namespace {

using testutil::TempDir;

TEST(HangupQueue, HoldsOnePendingHangup) {
  HangupQueue q;
  EXPECT_TRUE(q.offer());
  EXPECT_FALSE(q.offer());  // dropped: one is pending
  EXPECT_TRUE(q.wait());
  EXPECT_TRUE(q.offer());
  q.close();
  EXPECT_TRUE(q.wait());  // the pending one is still taken
  EXPECT_FALSE(q.wait());
  EXPECT_FALSE(q.offer());
}

TEST(HangupQueue, WatcherRotatesOncePerTakenHangupAndEndsWhenClosed) {
  TempDir dir;
  auto [w, err] = RotatingFileWriter::open(dir.Join("quayshell.log"), 100);
  ASSERT_FALSE(err);
  dir.Write("quayshell.log.1", "older");
  HangupQueue q;
  q.offer();
  q.offer();  // dropped
  q.close();
  WatchHangups(q, *w);  // returns once the closed queue is empty
  // One rotation: the copy moved up once.
  EXPECT_EQ(dir.Read("quayshell.log.2"), "older");
  EXPECT_EQ(dir.Read("quayshell.log.3"), "<missing>");
}

#ifdef _WIN32
TEST(Hangup, NeverDeliveredOnWindows) { EXPECT_FALSE(HangupDelivered()); }
#else

// Waits for a condition that another thread brings about. The limit only
// keeps a broken build from hanging; it is no claim about speed.
template <class Pred>
bool Eventually(Pred pred) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(Hangup, ARealSighupRotatesTheLogFile) {
  TempDir dir;
  auto [w, err] = RotatingFileWriter::open(dir.Join("quayshell.log"), 5);
  ASSERT_FALSE(err);
  auto watcher = StartHangupWatcher(w);
  ASSERT_FALSE(w->write("before\n").err);

  ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
  ASSERT_TRUE(Eventually([&] { return dir.Read("quayshell.log.1") == "before\n"; }));
  // Writes reach the fresh file once the watcher has swapped it in.
  ASSERT_TRUE(Eventually([&] {
    EXPECT_FALSE(w->write("after\n").err);
    return dir.Read("quayshell.log").find("after\n") != std::string::npos;
  }));
  const std::string moved = dir.Read("quayshell.log.1");
  EXPECT_EQ(moved.rfind("before\n", 0), 0u);
  EXPECT_EQ(moved.find("before"), moved.rfind("before"));
  for (const std::string& f : {moved, dir.Read("quayshell.log")}) {
    std::istringstream in(f);
    for (std::string line; std::getline(in, line);)
      EXPECT_TRUE(line == "before" || line == "after");
  }
}

// A hang-up after a subscription has ended does not reach its queue.
TEST(Hangup, AnEndedSubscriptionGetsNoHangup) {
  // Leaves the queue empty, whatever an earlier hang-up left in it.
  auto empty = [](HangupQueue& q) {
    q.offer();
    q.wait();
  };
  auto ended = std::make_shared<HangupQueue>();
  { HangupSubscription subscription = SubscribeHangup(ended); }
  empty(*ended);
  auto reset = std::make_shared<HangupQueue>();
  HangupSubscription reset_one = SubscribeHangup(reset);
  reset_one.reset();
  empty(*reset);
  auto kept = std::make_shared<HangupQueue>();
  HangupSubscription kept_one = SubscribeHangup(kept);

  ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
  ASSERT_TRUE(kept->wait());  // dispatched: every subscriber has been offered it
  EXPECT_TRUE(ended->offer()) << "a hang-up reached an ended subscription";
  EXPECT_TRUE(reset->offer()) << "a hang-up reached a reset subscription";
}

TEST(Hangup, AStoppedWatcherHasEndedItsThread) {
  TempDir dir;
  auto [w, err] = RotatingFileWriter::open(dir.Join("quayshell.log"), 5);
  ASSERT_FALSE(err);
  { auto watcher = StartHangupWatcher(w); }
  // The watcher's thread held the other reference.
  EXPECT_EQ(w.use_count(), 1);
}

// Hang-ups keep arriving while four threads log: every line ends up in
// exactly one of the files, whole.
TEST(Hangup, AStormOfHangupsLosesAndSplitsNoLine) {
  TempDir dir;
  auto [w, err] = RotatingFileWriter::open(dir.Join("quayshell.log"), 100000);
  ASSERT_FALSE(err);
  auto queue = std::make_shared<HangupQueue>();
  HangupSubscription subscription = SubscribeHangup(queue);
  std::thread watcher([&] { WatchHangups(*queue, *w); });

  EventLogger logger(std::make_shared<LineWriter>(w), LogLevel::kDebug, {});
  constexpr int kThreads = 4;
  constexpr int kPerThread = 1500;
  const std::string pad(500, 'p');
  std::vector<std::thread> loggers;
  for (int t = 0; t < kThreads; ++t) {
    loggers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        logger.begin(LogLevel::kInfo).sendf("t%s-%s %s", std::to_string(t), std::to_string(i), pad);
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    ::kill(::getpid(), SIGHUP);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  for (auto& t : loggers) t.join();
  ASSERT_TRUE(Eventually([&] { return dir.Read("quayshell.log.1") != "<missing>"; }));
  queue->close();
  watcher.join();

  std::set<std::string> seen;
  int lines = 0;
  auto [entries, lerr] = sys::ReadDir(dir.path());
  ASSERT_FALSE(lerr);
  for (const auto& e : entries) {
    std::istringstream in(dir.Read(e.name));
    for (std::string line; std::getline(in, line);) {
      ++lines;
      ASSERT_EQ(line.rfind("<nil> INF t", 0), 0u) << line.substr(0, 80);
      ASSERT_EQ(line.size(), 11 + line.substr(11).find(' ') + 1 + pad.size()) << line.substr(0, 80);
      EXPECT_EQ(line.substr(line.size() - pad.size()), pad);
      EXPECT_TRUE(seen.insert(line.substr(10, line.size() - 10 - pad.size())).second)
          << line.substr(0, 40);
    }
  }
  EXPECT_EQ(lines, kThreads * kPerThread);
  EXPECT_EQ(static_cast<int>(seen.size()), kThreads * kPerThread);
  EXPECT_GE(entries.size(), 2u);  // at least one rotation happened
}
#endif

}  // namespace
}  // namespace nomadkit::logging
