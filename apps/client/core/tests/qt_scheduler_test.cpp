#include "velmo/app_core/qt_scheduler.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace velmo {
namespace {

TEST(QtSchedulerTest, WorkPostedFromAnotherThreadRunsInOrderOnTheSchedulersThread) {
  QtScheduler scheduler;
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      scheduler.post([&, i] {
        order.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
    }
  });
  worker.join();
  EXPECT_TRUE(order.empty());  // nothing runs before the owning thread's loop takes it
  QCoreApplication::sendPostedEvents(&scheduler);

  std::vector<int> expected(100);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(ranOn, std::vector<std::thread::id>(100, std::this_thread::get_id()));
}

}  // namespace
}  // namespace velmo
