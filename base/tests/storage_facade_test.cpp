// The storage thread and the UI's facade to it.

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "velmo/base/manual_scheduler.h"
#include "velmo/base/storage_facade.h"
#include "velmo/base/worker_thread.h"

namespace velmo {
namespace {

std::string messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// A stand-in core: a counter with a hot stream of its value.
struct CounterCore {
  int value = 0;
  Subject<int> changes;
  bool* destroyed = nullptr;
  std::thread::id* destroyedOn = nullptr;

  void add(int n) {
    value += n;
    changes.emit(value);
  }
  ~CounterCore() {
    if (destroyed) *destroyed = true;
    if (destroyedOn) *destroyedOn = std::this_thread::get_id();
  }
};

class StorageFacadeTest : public ::testing::Test {
 protected:
  ManualScheduler storage;
  ManualScheduler ui;
  bool destroyed = false;
  std::unique_ptr<StorageFacade<CounterCore>> facade = std::make_unique<StorageFacade<CounterCore>>(
      storage, ui, [this] { return std::make_unique<CounterCore>(CounterCore{0, {}, &destroyed, nullptr}); });
};

TEST_F(StorageFacadeTest, JobsRunOnStorageAndResultsComeBackOnTheUi) {
  std::vector<int> results;
  facade->run([](CounterCore& core) { return core.add(2), core.value; },
              [&](std::expected<int, std::exception_ptr> value) { results.push_back(value.value()); });
  EXPECT_TRUE(results.empty());
  storage.runPending();
  EXPECT_TRUE(results.empty());  // the UI has not had its turn yet
  ui.runPending();
  EXPECT_EQ(results, std::vector<int>{2});
}

TEST_F(StorageFacadeTest, AThrowingJobIsAnsweredWithItsError) {
  std::vector<std::string> answers;
  facade->run([](CounterCore&) -> int { throw std::runtime_error("disk full"); },
              [&](std::expected<int, std::exception_ptr> answer) { answers.push_back(messageOf(answer.error())); });
  facade->run([](CounterCore& core) { return core.value; },
              [&](std::expected<int, std::exception_ptr> answer) { answers.push_back(std::to_string(*answer)); });
  storage.runPending();
  ui.runPending();
  EXPECT_EQ(answers, (std::vector<std::string>{"disk full", "0"}));
}

TEST_F(StorageFacadeTest, SnapshotsPilingUpBeforeTheUiTakesThemArriveAsTheLatest) {
  std::vector<int> seen;
  auto subscription = facade->watch<int>([](CounterCore& core) { return core.changes.observable(); },
                                         [&](std::shared_ptr<const int> value) { seen.push_back(*value); });
  for (int i = 0; i < 3; ++i) facade->run([](CounterCore& core) { core.add(1); });
  storage.runPending();
  ui.runPending();
  EXPECT_EQ(seen, std::vector<int>{3});

  facade->run([](CounterCore& core) { core.add(1); });
  storage.runPending();
  subscription.cancel();  // a snapshot already posted is not delivered
  ui.runPending();
  EXPECT_EQ(seen, std::vector<int>{3});
}

TEST_F(StorageFacadeTest, DestroyingTheFacadeDestroysTheCoreOnStorageAfterPostedJobs) {
  int ran = 0;
  facade->run([&](CounterCore&) { ++ran; });
  facade.reset();
  EXPECT_FALSE(destroyed);
  storage.runPending();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(destroyed);
}

TEST(StorageFacadeOpenTest, AFailedOpenReachesTheUiAndLeavesTheFacadeEmpty) {
  ManualScheduler storage;
  ManualScheduler ui;
  std::vector<std::string> failures;
  {
    StorageFacade<CounterCore> facade(
        storage, ui, []() -> std::unique_ptr<CounterCore> { throw std::runtime_error("no file"); },
        [&](std::exception_ptr error) {
          try {
            std::rethrow_exception(error);
          } catch (const std::runtime_error& e) {
            failures.emplace_back(e.what());
          }
        });
    std::string answer;
    facade.run([](CounterCore& core) { return core.value; },
               [&](std::expected<int, std::exception_ptr> result) { answer = messageOf(result.error()); });
    storage.runPending();
    EXPECT_TRUE(failures.empty());  // the UI has not had its turn yet
    ui.runPending();
    EXPECT_EQ(failures, std::vector<std::string>{"no file"});
    EXPECT_EQ(answer, "The local database is not available.");
  }

  // A facade destroyed before the UI's turn delivers nothing.
  {
    StorageFacade<CounterCore> facade(
        storage, ui, []() -> std::unique_ptr<CounterCore> { throw std::runtime_error("no file"); },
        [&](std::exception_ptr) { failures.emplace_back("late"); });
    storage.runPending();
  }
  storage.runPending();
  ui.runPending();
  EXPECT_EQ(failures.size(), 1U);
}

TEST(WorkerThreadTest, RunsPostedWorkInOrderOnItsOwnThread) {
  std::vector<int> order;
  std::thread::id ranOn;
  std::promise<void> done;
  std::promise<void> release;
  {
    WorkerThread worker;
    // The worker waits until everything is posted, so the cancelled work is
    // due before the cancel but cannot have started.
    worker.post([started = release.get_future().share()] { started.wait(); });
    worker.postAfter(std::chrono::milliseconds(1), [&] { order.push_back(3); done.set_value(); });
    const auto cancelled = worker.postAfter(std::chrono::milliseconds(0), [&] { order.push_back(99); });
    worker.cancel(cancelled);
    worker.post([&] { order.push_back(1); });
    worker.post([&] {
      order.push_back(2);
      ranOn = std::this_thread::get_id();
    });
    release.set_value();
    done.get_future().wait();
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(InlineSchedulerTest, WorkPostedFromWorkRunsAfterIt) {
  InlineScheduler inline_;
  std::vector<std::string> order;
  inline_.post([&] {
    inline_.post([&] { order.emplace_back("inner"); });
    order.emplace_back("outer done");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"outer done", "inner"}));
}

}  // namespace
}  // namespace velmo
