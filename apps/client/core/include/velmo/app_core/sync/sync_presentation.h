#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/sync_engine/sync_status.h"

namespace velmo {

// What the sidebar should warn about: nothing, signing in again, or changes
// that have not been syncing for a while.
enum class SyncAttention { none, session, notSyncing };

struct SyncStatusIcon {
  char32_t glyph;
  int weight;  // the icon font's family: 200 or 300
  bool operator==(const SyncStatusIcon&) const = default;
};

std::string syncStatusLabel(const SyncStatus& status);
std::string syncStatusDescription(const SyncStatus& status);
SyncStatusIcon syncStatusIcon(const SyncStatus& status);

// "Not synced yet", "Last synced just now", "… 5 minutes ago", "… at 9:41 AM"
// on the same local day, else "… Mar 4, 2026"; in the locale given (the
// default one when empty) and the process's time zone.
std::string formatLastSynced(std::optional<Instant> lastSyncedAt, Instant now, const std::string& locale = {});

// "server", or "server · PSYNC_S2105"; none for no error.
std::optional<std::string> syncErrorLabel(const std::optional<SyncError>& error);

struct SyncDetail {
  std::string label;  // "Phase", "Problem", …
  std::string value;
  bool operator==(const SyncDetail&) const = default;
};
// The eleven labelled values a problem report carries, always in one order.
std::vector<SyncDetail> syncDetailsFor(SyncAttention attention, const std::optional<SyncDiagnostics>& diagnostics,
                                       const SyncStatus& status);
// The details only while something is wrong (a warning, or the problem phase).
std::optional<std::vector<SyncDetail>> syncProblemReport(SyncAttention attention,
                                                         const std::optional<SyncDiagnostics>& diagnostics,
                                                         const std::optional<SyncStatus>& status);

std::string nameOf(SyncPhase phase);
std::string nameOf(SyncAttention attention);
std::string nameOf(SyncProblemKind kind);
std::string nameOf(SyncDownloadIssue issue);
// "2026-03-04T08:00:00.000Z".
std::string isoUtcText(Instant instant);

}  // namespace velmo
