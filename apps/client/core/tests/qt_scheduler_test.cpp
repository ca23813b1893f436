/*
 * Checks that QtScheduler delivers work posted from any thread as Qt posted events on the thread
 * that owns it, in posting order. A throwing job goes to the error reporter without stopping the
 * jobs queued after it. Delivery is forced with sendPostedEvents or processEvents, so no event
 * loop has to run.
 */
#include "velmo/app_core/qt_scheduler.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "velmo/base/error_reporting.h"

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
  // Delivers the scheduler's queued events here, on the test thread that created it. ranOn then
  // shows that every job ran here and not on the worker.
  QCoreApplication::sendPostedEvents(&scheduler);

  std::vector<int> expected(100);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(ranOn, std::vector<std::thread::id>(100, std::this_thread::get_id()));
}

TEST(QtSchedulerTest, ThrowingWorkIsReportedAndTheWorkAfterItRuns) {
  QtScheduler scheduler;
  std::vector<std::string> reported;
  ScopedErrorReporter reporter([&](std::exception_ptr error, std::string_view) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.emplace_back(e.what());
    }
  });
  bool ranAfter = false;
  scheduler.post([] { throw std::runtime_error("posted"); });
  scheduler.postAfter(std::chrono::milliseconds(0), [] { throw std::runtime_error("timed"); });
  scheduler.post([&] { ranAfter = true; });
  QCoreApplication::sendPostedEvents(&scheduler);
  EXPECT_TRUE(ranAfter);
  // The postAfter job may still be pending after sendPostedEvents, so events are pumped in 10 ms
  // slices, at most 100 turns, until both errors are reported.
  for (int turn = 0; turn < 100 && reported.size() < 2; ++turn) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Each error arrives with its own text, the posted one first.
  EXPECT_EQ(reported, (std::vector<std::string>{"posted", "timed"}));
}

}  // namespace
}  // namespace velmo
