#pragma once

#include <map>
#include <utility>

#include "velmo/base/scheduler.h"

namespace velmo {

// A scheduler whose time moves only when a test says so. Posted work runs on
// runPending() or advanceBy(); delayed work runs when its time is reached, in
// due order, and work posted by running work runs in the same call.
class ManualScheduler final : public Scheduler {
 public:
  void post(Work work) override;
  TimerId postAfter(Duration delay, Work work) override;
  void cancel(TimerId id) override;

  // Runs everything that is due now, including work it posts.
  void runPending();

  // Moves time forward, running every piece of work that falls due on the way
  // at its own time.
  void advanceBy(Duration by);

  Duration elapsed() const { return now_; }
  bool hasPendingWork() const { return !queue_.empty(); }

 private:
  // Ordered by due time, then by the order of posting.
  using Key = std::pair<Duration, TimerId>;

  bool runNextDueAt(Duration limit);

  Duration now_{0};
  TimerId nextId_ = 1;
  std::map<Key, Work> queue_;
  std::map<TimerId, Key> keys_;
};

}  // namespace velmo
