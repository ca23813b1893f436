#pragma once

#include <optional>

#include "velmo/app_core/latest_value_publisher.h"
#include "velmo/app_core/sync/sync_presentation.h"
#include "velmo/base/scheduler.h"
#include "velmo/base/utc_clock.h"

namespace velmo {

// Decides, with grace periods, whether the sidebar warns about sync: a
// sign-in problem after 30 s, a connection problem after 2 minutes, failing
// downloads after 10 minutes, each seen without a break; an open account that
// must sign in again at once. Nothing warns before the first sync let the
// user in. Application thread only.
class SyncAttentionTracker {
 public:
  static constexpr std::chrono::seconds kSessionGrace{30};
  static constexpr std::chrono::seconds kConnectionGrace{120};
  static constexpr std::chrono::seconds kDownloadGrace{600};

  struct Inputs {
    std::optional<SyncStatus> status;
    bool firstSyncComplete = false;
    bool signInRequired = false;  // the open account's session has ended
  };

  SyncAttentionTracker(Scheduler& scheduler, UtcClock clock);
  ~SyncAttentionTracker();
  SyncAttentionTracker(const SyncAttentionTracker&) = delete;
  SyncAttentionTracker& operator=(const SyncAttentionTracker&) = delete;

  void update(Inputs inputs);
  SyncAttention state() const { return state_; }
  Observable<SyncAttention> changes() const { return changes_.observable(); }

 private:
  void refresh();
  SyncAttention evaluate();

  Scheduler& scheduler_;
  UtcClock clock_;
  Inputs inputs_;
  SyncAttention state_ = SyncAttention::none;
  std::optional<Instant> authenticationSince_;
  std::optional<Instant> connectionSince_;
  std::optional<Instant> downloadFailingSince_;
  std::optional<Scheduler::TimerId> timer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  LatestValuePublisher<SyncAttention> changes_;
};

}  // namespace velmo
