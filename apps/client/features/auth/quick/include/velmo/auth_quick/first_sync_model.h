#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "velmo/auth/first_sync_page_timers.h"
#include "velmo/base/observable.h"
#include "velmo/sync_engine/sync_status.h"

class QQmlEngine;
class QJSEngine;

namespace velmo {

// Where the first download stands, and the user's two ways on.
class FirstSyncSource {
 public:
  virtual ~FirstSyncSource() = default;
  virtual FirstSyncState state() const = 0;
  virtual Observable<FirstSyncState> changes() const = 0;
  virtual void continueOffline() = 0;
  // Asks the engine to connect again; `done` once it has been handed over.
  virtual void retry(std::function<void()> done) = 0;
};

// The first-sync page's model (QML singleton `FirstSync`). The page calls
// `pageShown()` when it appears: its reveal and stall clocks start anew.
class FirstSyncModel : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(FirstSync)
  QML_SINGLETON

  Q_PROPERTY(QString view READ view NOTIFY viewChanged)
  Q_PROPERTY(double progress READ progress NOTIFY viewChanged)
  Q_PROPERTY(bool progressKnown READ progressKnown NOTIFY viewChanged)
  Q_PROPERTY(QString percentText READ percentText NOTIFY viewChanged)
  Q_PROPERTY(bool retrying READ retrying NOTIFY retryingChanged)
  Q_PROPERTY(bool canSendFeedback READ canSendFeedback CONSTANT)

 public:
  // `sendFeedback` opens the feedback tool with the current sync report; none
  // while the program has no feedback tool (the failed view then offers no
  // "Send feedback").
  FirstSyncModel(FirstSyncSource& source, Scheduler& scheduler, std::function<void()> sendFeedback = {},
                 QObject* parent = nullptr);
  ~FirstSyncModel() override;

  static void install(FirstSyncModel* model);
  static FirstSyncModel* create(QQmlEngine*, QJSEngine*);

  // "", "progress", "stalled", "waiting", "failed", "sessionExpired".
  QString view() const;
  double progress() const { return state_.progress.value_or(0.0); }
  bool progressKnown() const { return state_.progress.has_value(); }
  QString percentText() const;
  bool retrying() const { return retrying_; }
  bool canSendFeedback() const { return static_cast<bool>(sendFeedback_); }

  Q_INVOKABLE void pageShown();
  Q_INVOKABLE void pageHidden();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void continueOffline() { source_.continueOffline(); }
  Q_INVOKABLE void sendFeedback() {
    if (sendFeedback_) sendFeedback_();
  }

 Q_SIGNALS:
  void viewChanged();
  void retryingChanged();

 private:
  void take(const FirstSyncState& state);

  FirstSyncSource& source_;
  Scheduler& scheduler_;
  std::function<void()> sendFeedback_;
  FirstSyncState state_;
  std::unique_ptr<FirstSyncPageTimers> timers_;
  Subscription subscription_;
  bool retrying_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
