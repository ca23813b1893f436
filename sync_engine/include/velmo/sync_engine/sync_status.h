#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "velmo/base/instant.h"

namespace velmo {

// What the sync button, its popover and the settings show.
enum class SyncPhase { offline, connecting, syncing, uploading, upToDate, problem, unavailable };
enum class SyncProblemKind { authentication, connection, changeRefused };
// Why downloading does not get through while disconnected.
enum class SyncDownloadIssue { unreachable, failed };

struct SyncProblem {
  SyncProblemKind kind = SyncProblemKind::connection;
  bool operator==(const SyncProblem&) const = default;
};

struct SyncStatus {
  SyncPhase phase = SyncPhase::offline;
  std::optional<Instant> lastSyncedAt;    // when the last download completed
  std::optional<double> progress;         // 0 to 1, only while syncing
  std::optional<SyncProblem> problem;     // only in phase problem
  std::optional<bool> hasSynced;          // none while unknown
  std::optional<SyncDownloadIssue> downloadIssue;
  bool operator==(const SyncStatus&) const = default;
};

enum class SyncErrorKind { authentication, connection, server, other };

struct SyncError {
  SyncErrorKind kind = SyncErrorKind::other;
  std::optional<std::string> code;  // the sync service's code ("PSYNC_S2105")
  bool operator==(const SyncError&) const = default;
};

// The raw facts for diagnostics and feedback.
struct SyncDiagnostics {
  bool connected = false;
  bool connecting = false;
  std::optional<SyncError> lastUploadError;
  std::optional<SyncError> lastDownloadError;
  std::optional<Instant> lastSyncedAt;
  std::optional<bool> hasSynced;
  std::int64_t pendingChanges = 0;
  bool operator==(const SyncDiagnostics&) const = default;
};

// One status of the sync client, as the mappings below read it.
struct SyncClientFacts {
  bool connected = false;
  bool connecting = false;
  bool downloading = false;
  bool uploading = false;
  std::optional<double> progress;  // downloaded operations / total, while downloading
  std::optional<Instant> lastSyncedAt;
  std::optional<bool> hasSynced;
  std::exception_ptr uploadError;
  std::exception_ptr downloadError;
};

SyncStatus syncStatusFromPowerSync(const SyncClientFacts& facts);
// An up-to-date status shows a refused change as a problem.
SyncStatus withRefusedChange(const SyncStatus& status, bool refused);
SyncDiagnostics syncDiagnosticsFromPowerSync(const SyncClientFacts& facts, std::int64_t pendingChanges);

// The sync service refused the credentials, or the client has none to give.
bool isSyncAuthenticationError(const std::exception_ptr& error);
SyncError syncErrorFrom(const std::exception_ptr& error);
// The first "PSYNC_" code (a capital letter and digits) in the error's text.
std::optional<std::string> powerSyncCodeOf(const std::exception_ptr& error);

// Where the first download of a newly signed-in device stands.
enum class FirstSyncPhase { checking, downloading, waitingForConnection, failed, sessionExpired, complete, continuedOffline };

struct FirstSyncState {
  FirstSyncPhase phase = FirstSyncPhase::checking;
  std::optional<double> progress;  // only while downloading

  bool opensApp() const { return phase == FirstSyncPhase::complete || phase == FirstSyncPhase::continuedOffline; }
  static FirstSyncState fromSyncStatus(const SyncStatus& status);
  // The state shown: `checking` before any status; `continuedOffline` once
  // the user chose so, unless the download is complete.
  static FirstSyncState shown(const std::optional<SyncStatus>& latest, bool continuedOffline);
  bool operator==(const FirstSyncState&) const = default;
};

}  // namespace velmo
