/*
 * Turns an optional sync status into the button's state and keeps a Qt model of it. The
 * constructor seeds the state, and each status from the subscribed stream replaces it. changed()
 * fires only on a real difference, or when a manual sync starts or ends.
 */
#include "velmo/app_core/sync/sync_button.h"

namespace velmo {

SyncButtonState syncButtonState(const std::optional<SyncStatus>& status) {
  if (!status || status->phase == SyncPhase::unavailable) return {};
  const bool busy = status->phase == SyncPhase::connecting || status->phase == SyncPhase::syncing ||
                    status->phase == SyncPhase::uploading;
  return {true, syncStatusLabel(*status), syncStatusIcon(*status), busy};
}

SyncButtonModel::SyncButtonModel(std::optional<SyncStatus> current, Observable<SyncStatus> changes, SyncNow syncNow,
                                 QObject* parent)
    : QObject(parent), syncNow_(std::move(syncNow)), state_(syncButtonState(current)) {
  statuses_ = changes.subscribe([this](const SyncStatus& status) { take(status); });
}

QString SyncButtonModel::iconGlyph() const {
  const char32_t glyph = state_.icon.glyph;
  return glyph ? QString::fromUcs4(&glyph, 1) : QString();
}

void SyncButtonModel::take(const std::optional<SyncStatus>& status) {
  SyncButtonState next = syncButtonState(status);
  if (next == state_) return;
  state_ = std::move(next);
  Q_EMIT changed();
}

void SyncButtonModel::syncNow() {
  if (syncing_ || !syncNow_) return;
  syncing_ = true;
  Q_EMIT changed();
  // The weak copy of alive_ expires once the model is destroyed, so a late completion returns
  // before touching members. Success and failure alike just clear syncing_.
  syncNow_([this, alive = std::weak_ptr<bool>(alive_)](Outcome<void>) {
    if (alive.expired()) return;
    syncing_ = false;
    Q_EMIT changed();
  });
}

}  // namespace velmo
