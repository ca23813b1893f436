#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "velmo/app_core/sync/sync_presentation.h"
#include "velmo/backend/outcome.h"
#include "velmo/base/observable.h"

namespace velmo {

// What the sidebar's sync button shows: nothing before the first status or
// while sync is unavailable, else the status's label and icon; busy while
// connecting, syncing or uploading.
struct SyncButtonState {
  bool visible = false;
  std::string label;
  SyncStatusIcon icon{0, 200};
  bool busy = false;
  bool operator==(const SyncButtonState&) const = default;
};

SyncButtonState syncButtonState(const std::optional<SyncStatus>& status);

// The sync button's model for QML: its state from the engine's statuses and
// the sync now action (ManualSync). A sync now in flight counts as busy; its
// outcome goes to `syncNow`'s caller, which reports what is unexpected.
class SyncButtonModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool visible READ visible NOTIFY changed)
  Q_PROPERTY(QString label READ label NOTIFY changed)
  Q_PROPERTY(QString iconGlyph READ iconGlyph NOTIFY changed)
  Q_PROPERTY(int iconWeight READ iconWeight NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  using SyncNow = std::function<void(std::function<void(Outcome<void>)> done)>;

  SyncButtonModel(std::optional<SyncStatus> current, Observable<SyncStatus> changes, SyncNow syncNow,
                  QObject* parent = nullptr);

  const SyncButtonState& state() const { return state_; }
  bool visible() const { return state_.visible; }
  QString label() const { return QString::fromStdString(state_.label); }
  QString iconGlyph() const;
  int iconWeight() const { return state_.icon.weight; }
  bool busy() const { return state_.busy || syncing_; }

  // Asks for a sync at once; a second press while one runs does nothing.
  Q_INVOKABLE void syncNow();

 Q_SIGNALS:
  void changed();

 private:
  void take(const std::optional<SyncStatus>& status);

  SyncNow syncNow_;
  SyncButtonState state_;
  bool syncing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Subscription statuses_;
};

}  // namespace velmo
