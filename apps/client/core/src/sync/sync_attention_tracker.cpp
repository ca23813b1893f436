/*
 * Turns sync status into a SyncAttention level with grace periods. It records since when each
 * cause has lasted: an authentication problem, a connection problem or a failing download. A cause
 * counts only once its grace has passed. A timer set for the next due time makes the level change
 * without new input. Changes are published only when the level differs.
 */
#include "velmo/app_core/sync/sync_attention_tracker.h"

#include <algorithm>

namespace velmo {
namespace {

// Keeps the instant a cause was first seen while it lasts; clears it when gone.
void follow(std::optional<Instant>& since, bool present, Instant now) {
  if (!present) {
    since.reset();
  } else if (!since) {
    since = now;
  }
}

std::optional<Instant> dueAfter(const std::optional<Instant>& since, std::chrono::seconds grace) {
  if (!since) return std::nullopt;
  return *since + grace;
}

}  // namespace

SyncAttentionTracker::SyncAttentionTracker(Scheduler& scheduler, UtcClock clock)
    : scheduler_(scheduler), clock_(std::move(clock)) {}

// The alive flag stops a timer callback that is already queued.
SyncAttentionTracker::~SyncAttentionTracker() {
  *alive_ = false;
  if (timer_) scheduler_.cancel(*timer_);
}

void SyncAttentionTracker::update(Inputs inputs) {
  inputs_ = std::move(inputs);
  refresh();
}

void SyncAttentionTracker::refresh() {
  const SyncAttention next = evaluate();
  if (next == state_) return;
  state_ = next;
  changes_.publish(state_);
}

SyncAttention SyncAttentionTracker::evaluate() {
  // Each evaluation replaces the pending timer.
  if (timer_) scheduler_.cancel(*timer_);
  timer_.reset();
  const Instant now = clock_();
  // Until first sync is complete, the status is ignored, so every cause clears.
  const std::optional<SyncStatus> status = inputs_.firstSyncComplete ? inputs_.status : std::nullopt;
  std::optional<SyncProblemKind> kind;
  if (status && status->phase == SyncPhase::problem && status->problem) kind = status->problem->kind;
  follow(authenticationSince_, kind == SyncProblemKind::authentication, now);
  follow(connectionSince_, kind == SyncProblemKind::connection, now);
  follow(downloadFailingSince_, status && status->downloadIssue == SyncDownloadIssue::failed, now);

  const auto session = dueAfter(authenticationSince_, kSessionGrace);
  const auto connection = dueAfter(connectionSince_, kConnectionGrace);
  const auto download = dueAfter(downloadFailingSince_, kDownloadGrace);
  std::optional<Instant> next;
  for (const auto& due : {session, connection, download}) {
    // Only future deadlines are scheduled, and the earliest wins. Deadlines already passed show in
    // the result instead.
    if (due && *due > now && (!next || *due < *next)) next = due;
  }
  if (next) {
    // Rounding up keeps the timer from firing before the deadline, when now < due would only set
    // another tiny timer.
    const auto delay = std::chrono::ceil<Scheduler::Duration>(*next - now);
    timer_ = scheduler_.postAfter(delay, [this, alive = alive_] {
      if (!*alive) return;
      timer_.reset();
      refresh();
    });
  }

  // A required sign-in reports session at once, with no grace.
  if (inputs_.signInRequired) return SyncAttention::session;
  if (session && now >= *session) return SyncAttention::session;
  if ((connection && now >= *connection) || (download && now >= *download)) return SyncAttention::notSyncing;
  return SyncAttention::none;
}

}  // namespace velmo
