#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "velmo/base/manual_scheduler.h"
#include "velmo/base/scheduler.h"

namespace velmo::testing {

// The application thread of a test whose code hands results back from worker
// threads: `post` may be called from any thread, and the test thread runs the
// posted work in `runUntil`, waiting on a condition (never sleeping) for more
// to arrive. Delayed work stays on a manual clock that only `advanceBy` moves.
class WorkLoop final : public Scheduler {
 public:
  void post(Work work) override {
    {
      std::lock_guard lock(mutex_);
      posted_.push_back(std::move(work));
    }
    arrived_.notify_one();
  }
  TimerId postAfter(Duration delay, Work work) override { return timers_.postAfter(delay, std::move(work)); }
  void cancel(TimerId id) override { timers_.cancel(id); }

  void advanceBy(Duration by) { timers_.advanceBy(by); }

  // Runs posted work until the condition holds; false when the time limit
  // passed first (a hung request is a failing test, not a hung test run).
  bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    timers_.runPending();
    while (!done()) {
      std::unique_lock lock(mutex_);
      if (!arrived_.wait_until(lock, deadline, [&] { return !posted_.empty(); })) return false;
      Work work = std::move(posted_.front());
      posted_.pop_front();
      lock.unlock();
      work();
      timers_.runPending();
    }
    return true;
  }

  // Starts asynchronous work that reports through a callback and returns
  // what it reported, running posted work meanwhile.
  template <class T>
  std::optional<T> await(const std::function<void(std::function<void(T)>)>& start) {
    std::optional<T> result;
    start([&result](T value) { result.emplace(std::move(value)); });
    runUntil([&] { return result.has_value(); });
    return result;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Work> posted_;
  ManualScheduler timers_;
};

}  // namespace velmo::testing
