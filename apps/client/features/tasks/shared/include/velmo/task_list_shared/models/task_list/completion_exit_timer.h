#pragma once

#include <chrono>
#include <functional>

#include "velmo/base/scheduler.h"

namespace velmo {

// While completed tasks hide right away, held rows start leaving 2.5 s after
// the last completion: each completion arms the timer again. Cancelled when
// the pane lets go of it.
class CompletionExitTimer {
 public:
  static constexpr std::chrono::milliseconds kDelay{2500};

  CompletionExitTimer(Scheduler& scheduler, std::function<void()> beginExit)
      : scheduler_(scheduler), beginExit_(std::move(beginExit)) {}
  ~CompletionExitTimer() { cancel(); }
  CompletionExitTimer(const CompletionExitTimer&) = delete;
  CompletionExitTimer& operator=(const CompletionExitTimer&) = delete;

  void completed() {
    cancel();
    timer_ = scheduler_.postAfter(kDelay, [this] {
      timer_ = 0;
      beginExit_();
    });
  }

  void cancel() {
    if (timer_) scheduler_.cancel(std::exchange(timer_, 0));
  }

  bool armed() const { return timer_ != 0; }

 private:
  Scheduler& scheduler_;
  std::function<void()> beginExit_;
  Scheduler::TimerId timer_ = 0;
};

}  // namespace velmo
