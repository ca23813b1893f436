/*
 * Keeps pending work in a map ordered by due time and then id, plus a map from id to key so cancel
 * can find an entry. runNextDueAt takes one entry at a time, so work posted or cancelled by
 * running work is seen by the next step.
 */
#include "velmo/base/manual_scheduler.h"

namespace velmo {

void ManualScheduler::post(Work work) { postAfter(Duration{0}, std::move(work)); }

Scheduler::TimerId ManualScheduler::postAfter(Duration delay, Work work) {
  const TimerId id = nextId_++;
  // A negative delay is clamped to zero, so it never lands before now.
  const Key key{now_ + std::max(delay, Duration{0}), id};
  queue_.emplace(key, std::move(work));
  keys_.emplace(id, key);
  return id;
}

void ManualScheduler::cancel(TimerId id) {
  const auto found = keys_.find(id);
  if (found == keys_.end()) return;
  queue_.erase(found->second);
  keys_.erase(found);
}

bool ManualScheduler::runNextDueAt(Duration limit) {
  if (queue_.empty() || queue_.begin()->first.first > limit) return false;
  auto next = queue_.extract(queue_.begin());
  keys_.erase(next.key().second);
  now_ = std::max(now_, next.key().first);
  next.mapped()();
  return true;
}

void ManualScheduler::runPending() {
  while (runNextDueAt(now_)) {
  }
}

void ManualScheduler::advanceBy(Duration by) {
  const Duration target = now_ + by;
  while (runNextDueAt(target)) {
  }
  now_ = target;
}

}  // namespace velmo
