/*
 * Checks how raw sync client facts become the shown status, how errors are sorted into kinds with
 * their service code, and how a status maps to first-sync progress. Table cases run the pure
 * functions directly with errors wrapped as exception pointers. The refused-change overlay is
 * checked on its own, and the download failure reporter is checked for reporting each kind and
 * code once until a newer completed download.
 */
#include "velmo/sync_engine/sync_status.h"

#include <gtest/gtest.h>

#include "velmo/backend/backend_errors.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/sync_engine/change_upload_pipeline.h"
#include "velmo/sync_engine/sync_errors.h"

namespace velmo {
namespace {

// Wraps any error value in an exception pointer, so cases of different error types share one table
// type.
template <class E>
std::exception_ptr error(E e) {
  return std::make_exception_ptr(std::move(e));
}
std::exception_ptr socketFailure() { return error(HttpClientError(HttpClientError::Kind::connection, "refused")); }

// Distinct instants by day number, used only to check that timestamps pass through unchanged.
Instant day(int d) { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / d}}; }

TEST(SyncStatusTest, ClientFactsBecomeTheShownStatus) {
  struct Case {
    const char* name;
    SyncClientFacts facts;
    SyncPhase phase;
    std::optional<SyncProblemKind> problem;
    std::optional<SyncDownloadIssue> issue;
    std::optional<double> progress;
  };
  // Problems arise from refused credentials, missing credentials and upload errors while
  // connected. Socket failures give offline, or connecting while reconnecting, with an unreachable
  // issue, and a service error gives offline with a failed issue. A download error does not show
  // while connected.
  const std::vector<Case> cases = {
      {"downloading", {.connected = true, .downloading = true, .progress = 0.25}, SyncPhase::syncing, {}, {}, 0.25},
      {"uploading", {.connected = true, .uploading = true}, SyncPhase::uploading, {}, {}, {}},
      {"idle", {.connected = true}, SyncPhase::upToDate, {}, {}, {}},
      {"upload error while connected",
       {.connected = true, .uploading = true,
        .uploadError = error(ClientChangeFailure::transient(TransientClientChangeReason::network, nullptr))},
       SyncPhase::problem, SyncProblemKind::connection, {}, {}},
      {"403 while disconnected", {.downloadError = error(SyncServiceHttpError(403, ""))}, SyncPhase::problem,
       SyncProblemKind::authentication, {}, {}},
      {"upload refused its token while connected",
       {.connected = true,
        .uploadError = error(ClientChangeFailure::transient(TransientClientChangeReason::authentication, nullptr))},
       SyncPhase::problem, SyncProblemKind::authentication, {}, {}},
      {"no credentials", {.connecting = true, .downloadError = error(SyncCredentialsError())}, SyncPhase::problem,
       SyncProblemKind::authentication, {}, {}},
      {"socket failure", {.downloadError = socketFailure()}, SyncPhase::offline, {}, SyncDownloadIssue::unreachable, {}},
      {"socket failure, connecting again", {.connecting = true, .downloadError = socketFailure()},
       SyncPhase::connecting, {}, SyncDownloadIssue::unreachable, {}},
      {"service error", {.downloadError = error(SyncServiceHttpError(500, "PSYNC_S2105"))}, SyncPhase::offline, {},
       SyncDownloadIssue::failed, {}},
      {"connected with an old download error", {.connected = true, .downloadError = socketFailure()},
       SyncPhase::upToDate, {}, {}, {}},
  };
  // Every case gets the same last-sync time and synced flag, which must come back unchanged
  // whatever the phase.
  for (const auto& c : cases) {
    // Names the failing case in the test output.
    SCOPED_TRACE(c.name);
    auto facts = c.facts;
    facts.lastSyncedAt = day(3);
    facts.hasSynced = true;
    const SyncStatus status = syncStatusFromPowerSync(facts);
    EXPECT_EQ(status.phase, c.phase);
    // Compares only the problem's kind, or absence, with the expected value.
    EXPECT_EQ(status.problem ? std::optional(status.problem->kind) : std::nullopt, c.problem);
    EXPECT_EQ(status.downloadIssue, c.issue);
    EXPECT_EQ(status.progress, c.progress);
    EXPECT_EQ(status.lastSyncedAt, day(3));
    EXPECT_EQ(status.hasSynced, true);
  }
}

TEST(SyncStatusTest, ARefusedChangeOnlyTurnsAnUpToDateStatusIntoAProblem) {
  // Only upToDate turns into a changeRefused problem, keeping its time and synced flag; every
  // other phase passes through unchanged.
  for (SyncPhase phase : {SyncPhase::upToDate, SyncPhase::syncing, SyncPhase::uploading, SyncPhase::offline}) {
    const SyncStatus status{.phase = phase, .lastSyncedAt = day(2), .hasSynced = true};
    const SyncStatus shown = withRefusedChange(status, true);
    if (phase == SyncPhase::upToDate) {
      EXPECT_EQ(shown, (SyncStatus{.phase = SyncPhase::problem, .lastSyncedAt = day(2),
                                   .problem = SyncProblem{SyncProblemKind::changeRefused}, .hasSynced = true}));
    } else {
      EXPECT_EQ(shown, status);
    }
    // A lowered flag leaves any status exactly as it was.
    EXPECT_EQ(withRefusedChange(status, false), status);
  }
}

TEST(SyncErrorTest, ErrorsAreClassifiedWithTheServiceCode) {
  using Reason = TransientClientChangeReason;
  // The code is found inside any body text, also plain prose, but only in this exact case: the
  // lowercase body yields no code. Upload failures map by reason: rate limits, server errors and
  // permanent refusals are server errors, and unknown reasons are other.
  const std::vector<std::pair<std::exception_ptr, SyncError>> cases = {
      {error(SyncServiceHttpError(401, R"({"error":{"code":"PSYNC_S2101"}})")),
       {SyncErrorKind::authentication, "PSYNC_S2101"}},
      {error(SyncServiceHttpError(500, "failed with PSYNC_S2105 today")), {SyncErrorKind::server, "PSYNC_S2105"}},
      {error(SyncServiceHttpError(500, "psync_s2105")), {SyncErrorKind::server, std::nullopt}},
      {socketFailure(), {SyncErrorKind::connection, std::nullopt}},
      {error(HttpClientError(HttpClientError::Kind::timeout, "slow")), {SyncErrorKind::connection, std::nullopt}},
      {error(ClientChangeFailure::transient(Reason::network, nullptr)), {SyncErrorKind::connection, std::nullopt}},
      {error(ClientChangeFailure::transient(Reason::rateLimited, nullptr)), {SyncErrorKind::server, std::nullopt}},
      {error(ClientChangeFailure::transient(Reason::server, nullptr)), {SyncErrorKind::server, std::nullopt}},
      {error(ClientChangeFailure::transient(Reason::unknown, nullptr)), {SyncErrorKind::other, std::nullopt}},
      {error(ClientChangeFailure::transient(Reason::authentication, nullptr)),
       {SyncErrorKind::authentication, std::nullopt}},
      {error(ClientChangeFailure::permanent(nullptr)), {SyncErrorKind::server, std::nullopt}},
      {error(std::runtime_error("checksum mismatch")), {SyncErrorKind::other, std::nullopt}},
  };
  // The error's description is printed next to a failing case.
  for (const auto& [cause, expected] : cases) EXPECT_EQ(syncErrorFrom(cause), expected) << describeError(cause);
}

TEST(SyncDiagnosticsTest, CopiesTheFactsAndClassifiesBothErrors) {
  // Both errors are classified, the missing upload error stays empty, the facts are copied, and
  // the 3 passed in comes back as the last field.
  const auto diagnostics = syncDiagnosticsFromPowerSync(
      {.connecting = true, .lastSyncedAt = day(4), .hasSynced = false, .downloadError = socketFailure()}, 3);
  EXPECT_EQ(diagnostics, (SyncDiagnostics{false, true, std::nullopt, SyncError{SyncErrorKind::connection, {}},
                                          day(4), false, 3}));
}

TEST(FirstSyncStateTest, FollowsTheStatusUntilTheFirstDownloadCompletes) {
  using Phase = FirstSyncPhase;
  // A connecting status without hasSynced given is checking, while one with hasSynced false counts
  // as downloading; unreachable and failed downloads before the first sync separate waiting from
  // failing.
  const std::vector<std::pair<SyncStatus, FirstSyncState>> cases = {
      {{.phase = SyncPhase::unavailable}, {Phase::complete}},
      {{.phase = SyncPhase::connecting}, {Phase::checking}},
      {{.phase = SyncPhase::upToDate, .hasSynced = true}, {Phase::complete}},
      {{.phase = SyncPhase::problem, .problem = SyncProblem{SyncProblemKind::authentication}, .hasSynced = false},
       {Phase::sessionExpired}},
      {{.phase = SyncPhase::offline, .hasSynced = false, .downloadIssue = SyncDownloadIssue::unreachable},
       {Phase::waitingForConnection}},
      {{.phase = SyncPhase::offline, .hasSynced = false, .downloadIssue = SyncDownloadIssue::failed}, {Phase::failed}},
      {{.phase = SyncPhase::syncing, .progress = 0.4, .hasSynced = false}, {Phase::downloading, 0.4}},
      {{.phase = SyncPhase::connecting, .hasSynced = false}, {Phase::downloading}},
  };
  for (const auto& [status, expected] : cases) EXPECT_EQ(FirstSyncState::fromSyncStatus(status), expected);

  // Without a status the first sync is still checking. The second argument set while nothing has
  // synced gives continuedOffline, but a synced status stays complete.
  EXPECT_EQ(FirstSyncState::shown(std::nullopt, false).phase, Phase::checking);
  EXPECT_EQ(FirstSyncState::shown(SyncStatus{.phase = SyncPhase::connecting, .hasSynced = false}, true).phase,
            Phase::continuedOffline);
  EXPECT_EQ(FirstSyncState::shown(SyncStatus{.phase = SyncPhase::upToDate, .hasSynced = true}, true).phase,
            Phase::complete);
  // Continuing offline lets the app open; a failed first sync does not.
  EXPECT_TRUE(FirstSyncState{Phase::continuedOffline}.opensApp());
  EXPECT_FALSE(FirstSyncState{Phase::failed}.opensApp());
}

// Ten identical failures make one report; statuses shown in other ways, or a call while not
// failing, are never reported. A new code, a newer completed download, or forget() lets the same
// failure be reported again.
TEST(SyncDownloadFailureReporterTest, ReportsEachKindAndCodeOnceUntilTheNextCompletedDownload) {
  auto sink = std::make_shared<RecordingErrorReporter>();
  SyncDownloadFailureReporter reporter(sink);
  const auto failure = error(SyncServiceHttpError(500, "PSYNC_S2105"));
  // The same code and completed-download time every time, so only the first is reported.
  for (int i = 0; i < 10; ++i) reporter.observe(false, failure, day(1));
  ASSERT_EQ(sink->reports().size(), 1u);
  const auto report = sink->reports()[0];
  EXPECT_EQ(report.reason, "Downloading changes");
  EXPECT_EQ(report.tags, (std::map<std::string, std::string>{{"sync_direction", "download"},
                                                             {"psync_code", "PSYNC_S2105"},
                                                             {"http_status", "500"},
                                                             {"fingerprint", "sync-download PSYNC_S2105"}}));
  EXPECT_TRUE(report.message.starts_with("Sync download failed: ")) << report.message;

  // Shown in the status instead, or not failing now: never reported.
  reporter.observe(false, socketFailure(), day(1));
  reporter.observe(false, error(SyncServiceHttpError(401, "")), day(1));
  reporter.observe(true, error(SyncServiceHttpError(500, "PSYNC_S2199")), day(1));
  EXPECT_EQ(sink->reports().size(), 1u);

  reporter.observe(false, error(SyncServiceHttpError(500, "PSYNC_S2199")), day(1));
  EXPECT_EQ(sink->reports().size(), 2u) << "another code is reported at once";
  // A later completed-download time counts as a new download, so the same code is reported again.
  reporter.observe(false, failure, day(2));
  EXPECT_EQ(sink->reports().size(), 3u) << "again after a new completed download";
  reporter.forget();
  // After forget(), even an unknown completed-download time reports the code again.
  reporter.observe(false, failure, std::nullopt);
  EXPECT_EQ(sink->reports().size(), 4u);
}

}  // namespace
}  // namespace velmo
