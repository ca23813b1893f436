/*
 * Checks how a sync status maps to the sync button: whether it shows, its label and whether it
 * spins. It also checks how SyncButtonModel guards a manual sync, so that a second press while one
 * is in flight asks nothing more.
 */
#include <gtest/gtest.h>

#include "velmo/app_core/sync/sync_button.h"

namespace velmo {
namespace {

// A status with only the phase set; every other field keeps its default.
SyncStatus status(SyncPhase phase) {
  SyncStatus s;
  s.phase = phase;
  return s;
}

TEST(SyncButton, ShowsTheStatusAndIsBusyOnlyWhileSyncRuns) {
  struct Case {
    std::optional<SyncStatus> status;
    bool visible;
    const char* label;
    bool busy;
  };
  // No status or an unavailable one hides the button. Busy is true only for connecting, syncing
  // and uploading.
  const Case cases[] = {
      {std::nullopt, false, "", false},
      {status(SyncPhase::unavailable), false, "", false},
      {status(SyncPhase::offline), true, "Offline", false},
      {status(SyncPhase::connecting), true, "Connecting…", true},
      {status(SyncPhase::syncing), true, "Syncing…", true},
      {status(SyncPhase::uploading), true, "Uploading changes…", true},
      {status(SyncPhase::upToDate), true, "Up to date", false},
      {status(SyncPhase::problem), true, "Sync needs attention", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const SyncButtonState state = syncButtonState(c.status);
    EXPECT_EQ(state.visible, c.visible);
    EXPECT_EQ(state.label, c.label);
    EXPECT_EQ(state.busy, c.busy);
  }
}

TEST(SyncButton, SyncNowIsBusyUntilItsOutcomeAndAPressMeanwhileAsksNothingMore) {
  Subject<SyncStatus> statuses;
  int asked = 0;
  std::function<void(Outcome<void>)> pending;
  // The sync request stores its completion in pending instead of answering, so the model stays
  // mid-request until the test calls it.
  SyncButtonModel model(status(SyncPhase::offline), statuses.observable(), [&](auto done) {
    ++asked;
    pending = std::move(done);
  });
  int changes = 0;
  QObject::connect(&model, &SyncButtonModel::changed, [&] { ++changes; });
  EXPECT_FALSE(model.busy());

  model.syncNow();
  model.syncNow();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(model.busy());
  statuses.emit(status(SyncPhase::upToDate));
  EXPECT_EQ(model.label(), QStringLiteral("Up to date"));
  EXPECT_TRUE(model.busy()) << "until the sync now answers";

  // Even a failed outcome ends busy.
  pending(std::unexpected(std::make_exception_ptr(std::runtime_error("offline"))));
  EXPECT_FALSE(model.busy());
  // Three change signals: the press going busy, the new status, and the outcome ending busy. The
  // ignored second press emits none.
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace velmo
