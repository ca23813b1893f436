/*
 * A one-shot latch: waiters queue until finish runs them, and later waiters run at once.
 */
#include "velmo/data/account/pending_completion.h"

#include <utility>

namespace velmo {

void PendingCompletion::finish() {
  finished_ = true;
  // The list is taken out before running, so a second finish never reruns these waiters.
  for (auto& waiter : std::exchange(waiters_, {})) waiter();
}

void PendingCompletion::whenFinished(std::function<void()> waiter) {
  if (finished_) return waiter();
  waiters_.push_back(std::move(waiter));
}

}  // namespace velmo
