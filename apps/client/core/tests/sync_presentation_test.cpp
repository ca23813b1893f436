/*
 * Tests the label, description and icon chosen for a sync status, the last-synced sentence, and
 * the eleven-row details list with its problem report. It also tests SyncAttentionTracker, which
 * turns statuses into a warning level only after a grace period. The tracker fixture feeds the
 * scheduler's elapsed time into the tracker's clock, so advancing the ManualScheduler moves its
 * timers and its idea of now together.
 */
#include <gtest/gtest.h>

#include "velmo/app_core/sync/sync_attention_tracker.h"
#include "velmo/app_core/sync/sync_presentation.h"
#include "velmo/base/manual_scheduler.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Builds a status from a phase, wrapping a problem kind in SyncProblem when one is given and
// setting the download issue as passed.
SyncStatus status(SyncPhase phase, std::optional<SyncProblemKind> problem = std::nullopt,
                  std::optional<SyncDownloadIssue> issue = std::nullopt) {
  SyncStatus s;
  s.phase = phase;
  if (problem) s.problem = SyncProblem{*problem};
  s.downloadIssue = issue;
  return s;
}

TEST(SyncPresentation, LabelsDescriptionsAndIconsFollowTheFirstMatchingRow) {
  struct Case {
    SyncStatus status;
    const char* label;
    const char* description;
    char32_t glyph;
  };
  // For offline, the download issue picks the row: unreachable stays Offline, failed reads as
  // trouble. A problem with no kind gets the generic text, and an authentication problem asks the
  // user to sign in.
  const Case cases[] = {
      {status(SyncPhase::offline, std::nullopt, SyncDownloadIssue::unreachable), "Offline",
       "Velmo is offline. Changes are saved on this device and upload when you are back online.", 0xE1AF},
      {status(SyncPhase::offline, std::nullopt, SyncDownloadIssue::failed), "Sync is having trouble",
       "Velmo reached sync but couldn't download changes. It keeps trying, and your changes are saved on this device.",
       0xE077},
      {status(SyncPhase::problem), "Sync needs attention", "Sync stopped working.", 0xE077},
      {status(SyncPhase::problem, SyncProblemKind::authentication), "Sync needs attention",
       "Sync paused. Sign in to keep your tasks up to date.", 0xE077},
      {status(SyncPhase::connecting), "Connecting\u2026", "Connecting to sync\u2026", 0xE109},
      {status(SyncPhase::upToDate), "Up to date", "Your data is up to date on this device.", 0xE226},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(syncStatusLabel(c.status), c.label);
    EXPECT_EQ(syncStatusDescription(c.status), c.description);
    EXPECT_EQ(syncStatusIcon(c.status).glyph, c.glyph);
  }
  // The unavailable icon is compared whole, including its second field of 300.
  EXPECT_EQ(syncStatusIcon(status(SyncPhase::unavailable)), (SyncStatusIcon{0xE088, 300}));
}

TEST(SyncPresentation, LastSyncedTextsByAgeAndLocalDay) {
  // Fixes local time one hour ahead of UTC, so the local day boundaries in the cases are
  // predictable.
  testing::TimeZoneGuard zone("CET-1");
  const Instant now = sys_days{2026y / 3 / 4} + 9h + 30min;  // 10:30 local
  const Instant justAfterMidnight = sys_days{2026y / 3 / 4} - 1h + 30min;  // 00:30 local
  struct Case {
    std::optional<Instant> synced;
    Instant now;
    std::string text;
  };
  // Under a minute (59.9 s), or a time in the future, reads just now, and up to 59 minutes reads
  // as minutes. Past an hour on the same local day it gives the clock time, so 10:30 minus 61 min
  // is 9:29. A sync at 23:59 local reads 31 minutes ago at 00:30 but shows the previous day's date
  // at 02:30.
  const Case cases[] = {
      {std::nullopt, now, "Not synced yet"},
      {now - 59900ms, now, "Last synced just now"},
      {now + 5min, now, "Last synced just now"},
      {now - 60s, now, "Last synced 1 minute ago"},
      {now - 59min, now, "Last synced 59 minutes ago"},
      {now - 61min, now, "Last synced at 9:29\u202FAM"},
      {justAfterMidnight - 31min, justAfterMidnight, "Last synced 31 minutes ago"},
      {justAfterMidnight - 31min, justAfterMidnight + 2h, "Last synced Mar 3, 2026"},
  };
  for (const auto& c : cases) {
    const std::string text = formatLastSynced(c.synced, c.now, "en_US");
    // ICU versions differ in the blank before AM (narrow or plain).
    const auto plain = [](std::string s) {
      if (auto at = s.find("\u202F"); at != std::string::npos) s.replace(at, 3, " ");
      return s;
    };
    EXPECT_EQ(plain(text), plain(c.text));
  }
}

TEST(SyncPresentation, DetailsAreElevenInOneOrderWithOrWithoutDiagnostics) {
  auto problem = status(SyncPhase::problem, SyncProblemKind::connection);
  // Without diagnostics the list still has eleven rows, with none for the values only diagnostics
  // supply.
  const auto bare = syncDetailsFor(SyncAttention::notSyncing, std::nullopt, problem);
  ASSERT_EQ(bare.size(), 11u);
  EXPECT_EQ(bare[0], (SyncDetail{"Phase", "problem"}));
  EXPECT_EQ(bare[1], (SyncDetail{"Problem", "connection"}));
  EXPECT_EQ(bare[2], (SyncDetail{"Attention", "notSyncing"}));
  EXPECT_EQ(bare[6], (SyncDetail{"Pending changes", "none"}));
  EXPECT_EQ(bare[10], (SyncDetail{"Connecting", "none"}));

  SyncDiagnostics diagnostics;
  diagnostics.lastUploadError = SyncError{SyncErrorKind::connection, "503"};
  diagnostics.lastDownloadError = SyncError{SyncErrorKind::server, std::nullopt};
  diagnostics.lastSyncedAt = sys_days{2026y / 3 / 4} + 8h;
  diagnostics.hasSynced = true;
  diagnostics.pendingChanges = 3;
  // An error with detail joins kind and detail with a middle dot, and one without detail shows the
  // kind alone. The last-synced time is written in UTC with milliseconds.
  const auto full = syncDetailsFor(SyncAttention::none, diagnostics, status(SyncPhase::upToDate));
  EXPECT_EQ(full[4].value, "connection \u00B7 503");
  EXPECT_EQ(full[5].value, "server");
  EXPECT_EQ(full[6].value, "3");
  EXPECT_EQ(full[7].value, "2026-03-04T08:00:00.000Z");
  EXPECT_EQ(full[8].value, "yes");
  EXPECT_EQ(full[9].value, "no");

  // A report is offered for a problem phase or for notSyncing attention. It is not offered for an
  // up-to-date status with no attention, nor for session attention with no status.
  EXPECT_FALSE(syncProblemReport(SyncAttention::none, diagnostics, status(SyncPhase::upToDate)));
  EXPECT_TRUE(syncProblemReport(SyncAttention::none, diagnostics, problem));
  EXPECT_TRUE(syncProblemReport(SyncAttention::notSyncing, diagnostics, status(SyncPhase::offline)));
  EXPECT_FALSE(syncProblemReport(SyncAttention::session, diagnostics, std::nullopt));
}

struct TrackerFixture {
  ManualScheduler scheduler;
  Instant start = sys_days{2026y / 3 / 4};
  // tracker is declared last, so scheduler and start already exist when its clock lambda is built.
  // Its clock is start plus the scheduler's elapsed time.
  TrackerFixture() : tracker(scheduler, [this] { return start + scheduler.elapsed(); }) {}
  SyncAttentionTracker tracker;
};

TEST(SyncAttentionTracker, GracePeriodsRunOnTheirOwnTimer) {
  TrackerFixture f;
  const auto connectionProblem = status(SyncPhase::problem, SyncProblemKind::connection);

  // Before the first sync lets the user in, nothing warns.
  f.tracker.update({connectionProblem, false, false});
  f.scheduler.advanceBy(300s);
  EXPECT_EQ(f.tracker.state(), SyncAttention::none);
  // With the third field set, session shows at once, without any grace period.
  f.tracker.update({connectionProblem, false, true});
  EXPECT_EQ(f.tracker.state(), SyncAttention::session);

  // A connection problem that clears after 90 s never warns.
  f.tracker.update({connectionProblem, true, false});
  f.scheduler.advanceBy(90s);
  f.tracker.update({status(SyncPhase::upToDate), true, false});
  f.scheduler.advanceBy(120s);
  EXPECT_EQ(f.tracker.state(), SyncAttention::none);

  // One that lasts warns at 120 s, with no new status.
  f.tracker.update({connectionProblem, true, false});
  f.scheduler.advanceBy(119s);
  EXPECT_EQ(f.tracker.state(), SyncAttention::none);
  f.scheduler.advanceBy(1s);
  EXPECT_EQ(f.tracker.state(), SyncAttention::notSyncing);
  // A good status clears the warning at once, without waiting.
  f.tracker.update({status(SyncPhase::upToDate), true, false});
  EXPECT_EQ(f.tracker.state(), SyncAttention::none);
}

TEST(SyncAttentionTracker, SignInProblemsWinOverFailingDownloads) {
  TrackerFixture f;
  auto both = status(SyncPhase::problem, SyncProblemKind::authentication, SyncDownloadIssue::failed);
  // An authentication problem with failing downloads warns as session after a 30 s grace, and it
  // stays session ten minutes later.
  f.tracker.update({both, true, false});
  f.scheduler.advanceBy(29s);
  EXPECT_EQ(f.tracker.state(), SyncAttention::none);
  f.scheduler.advanceBy(1s);
  EXPECT_EQ(f.tracker.state(), SyncAttention::session);
  f.scheduler.advanceBy(600s);
  EXPECT_EQ(f.tracker.state(), SyncAttention::session);
}

}  // namespace
}  // namespace velmo
