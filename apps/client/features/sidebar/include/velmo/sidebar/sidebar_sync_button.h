#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "velmo/base/scheduler.h"
#include "velmo/sync_engine/sync_status.h"

namespace velmo {

enum class SyncPressAction { none, syncNow, openSettings };
SyncPressAction syncPressAction(const std::optional<SyncStatus>& status);

bool isBusySyncPhase(SyncPhase phase);

enum class SyncBadgeTone { success, warning, error, muted };
struct SyncBadge {
  std::string key;  // "sync-badge-up-to-date"
  std::string glyph;  // Lucide name
  SyncBadgeTone tone = SyncBadgeTone::muted;
  bool operator==(const SyncBadge&) const = default;
};
std::optional<SyncBadge> syncBadgeFor(const std::optional<SyncStatus>& status);

inline constexpr auto kSyncBusySpinDelay = std::chrono::milliseconds(1000);
inline constexpr auto kSyncPressSpin = std::chrono::milliseconds(900);

// The sync button's state: a busy status spins the icon only after 1 s, a
// press spins it for at least 900 ms (longer while the status stays busy),
// and the label and badge come from the last settled (not busy) status.
// Application thread only.
class SidebarSyncButtonState {
 public:
  SidebarSyncButtonState(Scheduler& scheduler, std::function<void()> changed);
  ~SidebarSyncButtonState();
  SidebarSyncButtonState(const SidebarSyncButtonState&) = delete;
  SidebarSyncButtonState& operator=(const SidebarSyncButtonState&) = delete;

  void track(std::optional<SyncStatus> status);
  // The press: spins as the action asks and answers what the caller runs.
  SyncPressAction press();
  // A sync-now that failed ends the press spin at once.
  void syncNowFailed();

  bool spinning() const { return busySpin_ || pressSpin_; }
  const std::optional<SyncStatus>& status() const { return status_; }
  const std::optional<SyncStatus>& settled() const { return settled_; }
  std::optional<SyncBadge> badge() const { return syncBadgeFor(status_); }

 private:
  bool busy() const { return status_ && isBusySyncPhase(status_->phase); }
  void startPressSpin();
  void cancel(Scheduler::TimerId& timer);
  void notify();

  Scheduler& scheduler_;
  std::function<void()> changed_;
  std::optional<SyncStatus> status_;
  std::optional<SyncStatus> settled_;
  Scheduler::TimerId busyTimer_ = 0;
  Scheduler::TimerId pressTimer_ = 0;
  bool busySpin_ = false;
  bool pressSpin_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
