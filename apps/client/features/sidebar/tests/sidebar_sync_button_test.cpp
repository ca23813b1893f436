/*
 * Checks the sync button's rules: which press action and badge each status gets, and, with a
 * manual scheduler driving time, when the button spins. A syncing status spins only once it has
 * lasted a full second. A press spins at once until its turn runs out or the sync reports a
 * failure. A press that opens settings never spins.
 */
#include <gtest/gtest.h>

#include "velmo/base/manual_scheduler.h"
#include "velmo/sidebar/sidebar_sync_button.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;

// Build statuses from a phase alone or from a problem kind, leaving every other field unset.
SyncStatus phase(SyncPhase p) { return SyncStatus{.phase = p}; }
SyncStatus problem(SyncProblemKind kind) { return SyncStatus{.phase = SyncPhase::problem, .problem = SyncProblem{kind}}; }

TEST(SidebarSyncButton, PressActionsAndBadgesFollowTheStatus) {
  struct Case {
    std::optional<SyncStatus> status;
    SyncPressAction action;
    std::optional<std::string> badge;
  };
  // A download failure outranks the offline phase for the badge, yet the press still syncs; a
  // status still syncing, or no status at all, gets no badge.
  const std::vector<Case> cases{
      {std::nullopt, SyncPressAction::none, std::nullopt},
      {phase(SyncPhase::upToDate), SyncPressAction::none, "sync-badge-up-to-date"},
      {problem(SyncProblemKind::authentication), SyncPressAction::openSettings, "sync-badge-failed"},
      {problem(SyncProblemKind::changeRefused), SyncPressAction::syncNow, "sync-badge-refused"},
      {phase(SyncPhase::syncing), SyncPressAction::none, std::nullopt},
      {phase(SyncPhase::offline), SyncPressAction::syncNow, "sync-badge-offline"},
      {SyncStatus{.phase = SyncPhase::offline, .downloadIssue = SyncDownloadIssue::failed}, SyncPressAction::syncNow,
       "sync-badge-failed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(syncPressAction(c.status), c.action);
    const auto badge = syncBadgeFor(c.status);
    EXPECT_EQ(badge ? std::optional(badge->key) : std::nullopt, c.badge);
  }
}

TEST(SidebarSyncButton, ABusyStatusUnderOneSecondNeverSpins) {
  ManualScheduler scheduler;
  SidebarSyncButtonState button(scheduler, {});
  button.track(phase(SyncPhase::syncing));
  scheduler.advanceBy(900ms);
  EXPECT_FALSE(button.spinning());
  button.track(phase(SyncPhase::upToDate));
  scheduler.advanceBy(500ms);
  EXPECT_FALSE(button.spinning());

  // The second syncing status lasts the full 1000ms and spins, while settled still reports the
  // earlier up-to-date status.
  button.track(phase(SyncPhase::syncing));
  scheduler.advanceBy(1000ms);
  EXPECT_TRUE(button.spinning());
  EXPECT_EQ(button.settled(), phase(SyncPhase::upToDate));  // the label keeps the settled status
  button.track(phase(SyncPhase::upToDate));
  EXPECT_FALSE(button.spinning());
}

TEST(SidebarSyncButton, APressSpinsAtLeastItsTurnAndAFailureEndsIt) {
  ManualScheduler scheduler;
  SidebarSyncButtonState button(scheduler, {});
  button.track(phase(SyncPhase::offline));
  EXPECT_EQ(button.press(), SyncPressAction::syncNow);
  EXPECT_TRUE(button.spinning());
  button.track(phase(SyncPhase::offline));  // a settled status during the turn keeps it
  EXPECT_TRUE(button.spinning());
  // The pressed turn is over by 900ms.
  scheduler.advanceBy(900ms);
  EXPECT_FALSE(button.spinning());

  button.press();
  button.syncNowFailed();
  EXPECT_FALSE(button.spinning());

  button.track(problem(SyncProblemKind::authentication));
  EXPECT_EQ(button.press(), SyncPressAction::openSettings);
  EXPECT_FALSE(button.spinning());
}

}  // namespace
}  // namespace velmo
