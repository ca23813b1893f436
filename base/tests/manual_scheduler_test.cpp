#include "velmo/base/manual_scheduler.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo {
namespace {

using namespace std::chrono_literals;

TEST(ManualSchedulerTest, RunsWorkInDueOrderThenPostingOrder) {
  ManualScheduler scheduler;
  std::string ran;
  scheduler.postAfter(20ms, [&] { ran += "c"; });
  scheduler.postAfter(10ms, [&] { ran += "a"; });
  scheduler.postAfter(10ms, [&] { ran += "b"; });
  scheduler.post([&] { ran += "0"; });

  scheduler.runPending();
  EXPECT_EQ(ran, "0");
  scheduler.advanceBy(15ms);
  EXPECT_EQ(ran, "0ab");
  scheduler.advanceBy(5ms);
  EXPECT_EQ(ran, "0abc");
  EXPECT_FALSE(scheduler.hasPendingWork());
}

TEST(ManualSchedulerTest, WorkRunsAtItsOwnTimeAndMayPostMore) {
  ManualScheduler scheduler;
  std::vector<long> times;
  scheduler.postAfter(10ms, [&] {
    times.push_back(scheduler.elapsed().count());
    scheduler.postAfter(10ms, [&] { times.push_back(scheduler.elapsed().count()); });
    scheduler.post([&] { times.push_back(scheduler.elapsed().count()); });
  });
  scheduler.advanceBy(100ms);
  EXPECT_EQ(times, (std::vector<long>{10, 10, 20}));
  EXPECT_EQ(scheduler.elapsed(), 100ms);
}

TEST(ManualSchedulerTest, CancelledWorkNeverRuns) {
  ManualScheduler scheduler;
  int runs = 0;
  const auto id = scheduler.postAfter(5ms, [&] { ++runs; });
  scheduler.cancel(id);
  scheduler.cancel(id);  // a second cancel is harmless
  scheduler.cancel(9999);
  scheduler.advanceBy(10ms);
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace velmo
