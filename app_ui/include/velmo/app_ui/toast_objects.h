#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "velmo/app_ui/kit/toast_rules.h"

namespace velmo {

// The slots of the toast column (velmo/app_ui/kit/toast_rules.h) for QML:
// `slots` is [{id, leaving}] in column order.
class ToastColumnModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList slots READ slotList NOTIFY changed)
  Q_PROPERTY(QString hiddenLabel READ hiddenLabel NOTIFY changed)

 public:
  using QObject::QObject;

  QVariantList slotList() const;
  QString hiddenLabel() const;
  Q_INVOKABLE void reconcile(const QStringList& toastIds);
  // True when the column is empty afterwards.
  Q_INVOKABLE bool finishExit(const QString& id);

 Q_SIGNALS:
  void changed();

 private:
  kit::ToastColumnState state_;
};

// One card's countdown: `timedOut` after `durationMs` of unpaused time.
// A duration of 0 never times out. `restart()` starts the full duration again.
class ToastCountdownTimer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int durationMs MEMBER durationMs_)
  Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)

 public:
  explicit ToastCountdownTimer(QObject* parent = nullptr);

  bool paused() const { return paused_; }
  void setPaused(bool paused);
  Q_INVOKABLE void restart();
  Q_INVOKABLE void cancel();
  Q_INVOKABLE int remainingMs() const;

 Q_SIGNALS:
  void pausedChanged();
  void timedOut();

 private:
  kit::ToastCountdown::Instant now() const;
  void arm(std::optional<kit::ToastCountdown::Duration> duration);

  kit::ToastCountdown countdown_;
  QTimer timer_;
  QElapsedTimer clock_;
  int durationMs_ = 0;
  bool paused_ = false;
};

}  // namespace velmo
