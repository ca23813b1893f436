/*
 * Drives the two timed states of the first-sync page: a reveal timer armed at construction, and a
 * stall timer armed while a download shows no progress. When a timer fires it clears its id, sets
 * its flag and calls changed_. The destructor cancels any pending timer so no callback runs on a
 * destroyed object.
 */
#include "velmo/auth/first_sync_page_timers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velmo {

FirstSyncPageTimers::FirstSyncPageTimers(Scheduler& scheduler, std::function<void()> changed)
    : scheduler_(scheduler), changed_(std::move(changed)) {
  revealTimer_ = scheduler_.postAfter(kReveal, [this] {
    revealTimer_ = 0;
    revealed_ = true;
    if (changed_) changed_();
  });
}

FirstSyncPageTimers::~FirstSyncPageTimers() {
  if (revealTimer_) scheduler_.cancel(revealTimer_);
  if (stallTimer_) scheduler_.cancel(stallTimer_);
}

// Called with each new sync state. Any state other than downloading-without-progress ends the
// stretch, cancels a pending stall timer and lowers a raised stall flag, reporting that change.
void FirstSyncPageTimers::watch(const FirstSyncState& state) {
  if (state.phase == FirstSyncPhase::downloading && !state.progress) {
    // One count per stretch without progress; a fired timer stays counted.
    if (stallCounting_) return;
    stallCounting_ = true;
    stallTimer_ = scheduler_.postAfter(kStall, [this] {
      stallTimer_ = 0;
      stalled_ = true;
      if (changed_) changed_();
    });
    return;
  }
  stallCounting_ = false;
  if (stallTimer_) scheduler_.cancel(std::exchange(stallTimer_, 0));
  if (stalled_) {
    stalled_ = false;
    if (changed_) changed_();
  }
}

std::string firstSyncPercentText(double fraction) {
  // NaN counts as 0, and the value is clamped to 0..1. The small epsilon keeps 0.29, whose product
  // lands just under 29, from showing as 28%.
  const double held = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
  return std::to_string(static_cast<int>(std::floor(held * 100.0 + 1e-9))) + "%";
}

}  // namespace velmo
