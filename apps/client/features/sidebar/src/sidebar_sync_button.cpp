/*
 * Decides what pressing the sidebar sync button does and which badge it shows for a SyncStatus.
 * SidebarSyncButtonState keeps the spinner state on top of that. A busy status spins only after
 * kSyncBusySpinDelay has passed, and a press spins for at least kSyncPressSpin. Both timers run on
 * the Scheduler, and their callbacks hold a weak pointer to alive_ so they do nothing once the
 * object is destroyed. changed_ is called after every state change.
 */
#include "velmo/sidebar/sidebar_sync_button.h"

namespace velmo {

bool isBusySyncPhase(SyncPhase phase) {
  return phase == SyncPhase::connecting || phase == SyncPhase::syncing || phase == SyncPhase::uploading;
}

SyncPressAction syncPressAction(const std::optional<SyncStatus>& status) {
  // The order of checks matters: an authentication problem opens settings before the busy check
  // runs, and any other problem, or an offline status, falls through to syncNow.
  if (!status) return SyncPressAction::none;
  if (status->phase == SyncPhase::upToDate || status->phase == SyncPhase::unavailable) return SyncPressAction::none;
  if (status->phase == SyncPhase::problem && status->problem &&
      status->problem->kind == SyncProblemKind::authentication)
    return SyncPressAction::openSettings;
  if (isBusySyncPhase(status->phase)) return SyncPressAction::none;
  return SyncPressAction::syncNow;
}

std::optional<SyncBadge> syncBadgeFor(const std::optional<SyncStatus>& status) {
  if (!status) return std::nullopt;
  // The failed badge is shared by problems other than a refused change and by offline statuses
  // whose download failed.
  const SyncBadge failed{"sync-badge-failed", "circle-x", SyncBadgeTone::error};
  switch (status->phase) {
    case SyncPhase::upToDate: return SyncBadge{"sync-badge-up-to-date", "circle-check", SyncBadgeTone::success};
    case SyncPhase::problem:
      if (status->problem && status->problem->kind == SyncProblemKind::changeRefused)
        return SyncBadge{"sync-badge-refused", "triangle-alert", SyncBadgeTone::warning};
      return failed;
    case SyncPhase::offline:
      if (status->downloadIssue == SyncDownloadIssue::failed) return failed;
      return SyncBadge{"sync-badge-offline", "cloud-off", SyncBadgeTone::muted};
    // Busy phases and any other unlisted phase show no badge.
    default: return std::nullopt;
  }
}

SidebarSyncButtonState::SidebarSyncButtonState(Scheduler& scheduler, std::function<void()> changed)
    : scheduler_(scheduler), changed_(std::move(changed)) {}

// The timer callbacks check whether their weak pointer to alive_ has expired, and it does once
// this object is destroyed, so callbacks still queued return without touching the object.
SidebarSyncButtonState::~SidebarSyncButtonState() {
  *alive_ = false;
  cancel(busyTimer_);
  cancel(pressTimer_);
}

void SidebarSyncButtonState::cancel(Scheduler::TimerId& timer) {
  // The id is zeroed before cancelling, and 0 always means no pending timer.
  if (timer) scheduler_.cancel(std::exchange(timer, 0));
}

void SidebarSyncButtonState::notify() {
  if (changed_) changed_();
}

void SidebarSyncButtonState::track(std::optional<SyncStatus> status) {
  status_ = std::move(status);
  // A non-busy status becomes the settled one and stops the busy spin. The press spin stops too,
  // unless its minimum time is still running.
  if (!busy()) {
    settled_ = status_;
    cancel(busyTimer_);
    busySpin_ = false;
    if (!pressTimer_) pressSpin_ = false;
  } else if (!busyTimer_ && !busySpin_) {
    busyTimer_ = scheduler_.postAfter(kSyncBusySpinDelay, [this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.expired()) return;
      busyTimer_ = 0;
      busySpin_ = true;
      notify();
    });
  }
  notify();
}

SyncPressAction SidebarSyncButtonState::press() {
  const auto action = syncPressAction(status_);
  // A press while busy does nothing but still spins, so the click is visibly acknowledged.
  if (action == SyncPressAction::syncNow || (action == SyncPressAction::none && busy())) startPressSpin();
  return action;
}

void SidebarSyncButtonState::startPressSpin() {
  cancel(pressTimer_);
  pressSpin_ = true;
  // Starting again cancels any earlier press timer, so the minimum spin restarts from the latest
  // press.
  pressTimer_ = scheduler_.postAfter(kSyncPressSpin, [this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    pressTimer_ = 0;
    // If still busy when the minimum time ends, the spin stays on until track sees a non-busy
    // status.
    if (busy()) return;  // a settled status clears it when it comes
    pressSpin_ = false;
    notify();
  });
  notify();
}

// Stops the press spin at once instead of waiting for the timer.
void SidebarSyncButtonState::syncNowFailed() {
  cancel(pressTimer_);
  pressSpin_ = false;
  notify();
}

}  // namespace velmo
