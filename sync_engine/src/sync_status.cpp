/*
 * Turns the sync client's raw facts and exception_ptr errors into the app's status values. Errors
 * are classified by rethrowing them and matching exception types, with authentication checked
 * before any other kind. syncStatusFromPowerSync chooses one phase: authentication first, then the
 * connected phases, then connecting or offline. withRefusedChange and FirstSyncState derive
 * further views from a SyncStatus. powerSyncCodeOf pulls a PSYNC_ code out of the error message.
 */
#include "velmo/sync_engine/sync_status.h"

#include <regex>

#include "velmo/backend/backend_errors.h"
#include "velmo/sync_engine/change_upload_pipeline.h"
#include "velmo/sync_engine/sync_errors.h"

namespace velmo {
namespace {

template <class E>
const E* errorAs(const std::exception_ptr& error, auto&& test) {
  if (!error) return nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const E& typed) {
    return test(typed) ? &typed : nullptr;
  } catch (...) {
  }
  return nullptr;
}

// Sockets, time-outs and aborted requests: the service was not reached.
bool isUnreachableError(const std::exception_ptr& error) {
  // Every HttpClientError kind counts, from a time-out to an aborted transfer.
  return errorAs<HttpClientError>(error, [](const auto&) { return true; }) != nullptr;
}

std::optional<SyncDownloadIssue> downloadIssueOf(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  // For example, a failed transfer mapped to HttpClientError gives unreachable, while a 500 from
  // the sync service gives failed.
  return isUnreachableError(error) ? SyncDownloadIssue::unreachable : SyncDownloadIssue::failed;
}

SyncErrorKind syncErrorKind(const std::exception_ptr& error) {
  // Checked first, so a 401 SyncServiceHttpError counts as authentication and not as server.
  if (isSyncAuthenticationError(error)) return SyncErrorKind::authentication;
  try {
    std::rethrow_exception(error);
  } catch (const ClientChangeFailure& failure) {
    if (!failure.isTransient()) return SyncErrorKind::server;
    // Transient reasons not listed, authentication among them, fall to other; authentication
    // failures already returned above.
    switch (failure.reason()) {
      case TransientClientChangeReason::network: return SyncErrorKind::connection;
      case TransientClientChangeReason::rateLimited:
      case TransientClientChangeReason::server: return SyncErrorKind::server;
      default: return SyncErrorKind::other;
    }
  } catch (const SyncServiceHttpError&) {
    return SyncErrorKind::server;
  } catch (const HttpClientError&) {
    return SyncErrorKind::connection;
  } catch (...) {
    return SyncErrorKind::other;
  }
}

}  // namespace

bool isSyncAuthenticationError(const std::exception_ptr& error) {
  if (errorAs<SyncCredentialsError>(error, [](const auto&) { return true; })) return true;
  // Only 401 and 403 replies count as authentication failures.
  if (errorAs<SyncServiceHttpError>(error, [](const auto& e) { return e.status() == 401 || e.status() == 403; })) {
    return true;
  }
  return errorAs<ClientChangeFailure>(error, [](const auto& failure) {
           return failure.isTransient() && failure.reason() == TransientClientChangeReason::authentication;
         }) != nullptr;
}

SyncStatus syncStatusFromPowerSync(const SyncClientFacts& facts) {
  const bool authentication =
      isSyncAuthenticationError(facts.downloadError) || isSyncAuthenticationError(facts.uploadError);
  SyncStatus status{.lastSyncedAt = facts.lastSyncedAt, .hasSynced = facts.hasSynced};
  // A download issue is shown only while disconnected and not blocked by authentication.
  if (!facts.connected && !authentication) status.downloadIssue = downloadIssueOf(facts.downloadError);
  // While connected, any upload error overrides downloading and uploading; for example, connected,
  // downloading and uploadError set gives problem with the connection kind.
  const bool uploadFailed = static_cast<bool>(facts.uploadError);
  if (authentication) {
    status.phase = SyncPhase::problem;
    status.problem = SyncProblem{SyncProblemKind::authentication};
  } else if (facts.connected && !uploadFailed && facts.downloading) {
    status.phase = SyncPhase::syncing;
    status.progress = facts.progress;
  } else if (facts.connected && !uploadFailed && facts.uploading) {
    status.phase = SyncPhase::uploading;
  } else if (facts.connected && !uploadFailed) {
    status.phase = SyncPhase::upToDate;
  } else if (facts.connected) {
    status.phase = SyncPhase::problem;
    status.problem = SyncProblem{SyncProblemKind::connection};
  } else {
    status.phase = facts.connecting ? SyncPhase::connecting : SyncPhase::offline;
  }
  return status;
}

SyncStatus withRefusedChange(const SyncStatus& status, bool refused) {
  // Only upToDate becomes changeRefused; syncing, uploading and the other phases pass through
  // unchanged.
  if (!refused || status.phase != SyncPhase::upToDate) return status;
  // The result carries no progress, which only the syncing phase sets.
  return SyncStatus{.phase = SyncPhase::problem,
                    .lastSyncedAt = status.lastSyncedAt,
                    .problem = SyncProblem{SyncProblemKind::changeRefused},
                    .hasSynced = status.hasSynced,
                    .downloadIssue = status.downloadIssue};
}

SyncError syncErrorFrom(const std::exception_ptr& error) { return {syncErrorKind(error), powerSyncCodeOf(error)}; }

std::optional<std::string> powerSyncCodeOf(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  // Matches PSYNC_ followed by one capital letter and digits, taking the first match in what().
  static const std::regex kCode("PSYNC_[A-Z]\\d+");
  std::string text;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    return std::nullopt;
  }
  std::smatch match;
  if (!std::regex_search(text, match, kCode)) return std::nullopt;
  return match.str();
}

SyncDiagnostics syncDiagnosticsFromPowerSync(const SyncClientFacts& facts, std::int64_t pendingChanges) {
  const auto errorOf = [](const std::exception_ptr& error) {
    return error ? std::optional(syncErrorFrom(error)) : std::nullopt;
  };
  return {facts.connected,      facts.connecting, errorOf(facts.uploadError), errorOf(facts.downloadError),
          facts.lastSyncedAt,   facts.hasSynced,  pendingChanges};
}

// With no sync service the first sync counts as complete. Once hasSynced is known, authentication
// comes before the download issues, and progress is shown only in the syncing phase.
FirstSyncState FirstSyncState::fromSyncStatus(const SyncStatus& status) {
  using Phase = FirstSyncPhase;
  if (status.phase == SyncPhase::unavailable) return {Phase::complete};
  if (!status.hasSynced) return {Phase::checking};
  if (*status.hasSynced) return {Phase::complete};
  if (status.problem && status.problem->kind == SyncProblemKind::authentication) return {Phase::sessionExpired};
  if (status.downloadIssue == SyncDownloadIssue::unreachable) return {Phase::waitingForConnection};
  if (status.downloadIssue == SyncDownloadIssue::failed) return {Phase::failed};
  return {Phase::downloading, status.phase == SyncPhase::syncing ? status.progress : std::nullopt};
}

FirstSyncState FirstSyncState::shown(const std::optional<SyncStatus>& latest, bool continuedOffline) {
  // With no status yet the default state is used, and continuing offline replaces any state but
  // complete.
  const FirstSyncState state = latest ? fromSyncStatus(*latest) : FirstSyncState{};
  if (state.phase != FirstSyncPhase::complete && continuedOffline) return {FirstSyncPhase::continuedOffline};
  return state;
}

}  // namespace velmo
