#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "velmo/base/scheduler.h"

namespace velmo {

// A thread of its own that runs posted work one piece at a time, in order;
// delayed work runs once its time has come. The storage thread is one.
// Destroying it runs the work already posted (not the delayed work) and joins.
class WorkerThread final : public Scheduler {
 public:
  WorkerThread();
  ~WorkerThread() override;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void post(Work work) override;
  TimerId postAfter(Duration delay, Work work) override;
  void cancel(TimerId id) override;

  // True on the thread itself.
  bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  using Clock = std::chrono::steady_clock;
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> ready_;
  std::map<std::pair<Clock::time_point, TimerId>, Work> delayed_;
  std::map<TimerId, Clock::time_point> dueTimes_;
  TimerId nextId_ = 1;
  bool stopping_ = false;
  std::thread thread_;
};

// Runs posted work at once, in the calling thread; work posted while work is
// running waits until that work has returned, so nothing re-enters. Delayed
// work has no time to wait for: it runs like posted work. For tests that run
// the data core synchronously.
class InlineScheduler final : public Scheduler {
 public:
  void post(Work work) override;
  TimerId postAfter(Duration delay, Work work) override;
  void cancel(TimerId) override {}

 private:
  std::deque<Work> queue_;
  bool running_ = false;
};

}  // namespace velmo
