/*
 * Adapts toast state for QML. ToastColumnModel converts ids to std::string for the reconcile and
 * exit helpers and emits changed after each call. ToastCountdownTimer pairs the countdown
 * bookkeeping with a single-shot QTimer. It arms the timer only when the countdown hands back a
 * duration and measures instants from a clock started at construction.
 */
#include "velmo/app_ui/toast_objects.h"

#include <QVariantMap>

namespace velmo {

QVariantList ToastColumnModel::slotList() const {
  QVariantList list;
  for (const kit::ToastSlot& slot : state_.slots) {
    list.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(slot.id)},
                            {QStringLiteral("leaving"), slot.leaving}});
  }
  return list;
}

QString ToastColumnModel::hiddenLabel() const {
  return QString::fromStdString(kit::hiddenToastsLabel(state_.hiddenCount));
}

void ToastColumnModel::reconcile(const QStringList& toastIds) {
  std::vector<std::string> ids;
  for (const QString& id : toastIds) ids.push_back(id.toStdString());
  kit::reconcileToastSlots(state_, ids);
  Q_EMIT changed();
}

bool ToastColumnModel::finishExit(const QString& id) {
  const bool empty = kit::finishToastExit(state_, id.toStdString());
  Q_EMIT changed();
  return empty;
}

ToastCountdownTimer::ToastCountdownTimer(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  clock_.start();
  connect(&timer_, &QTimer::timeout, this, [this] {
    // Clearing the countdown on expiry leaves it with no leftover time to resume.
    countdown_.cancel();
    Q_EMIT timedOut();
  });
}

kit::ToastCountdown::Instant ToastCountdownTimer::now() const {
  return kit::ToastCountdown::Instant{std::chrono::milliseconds(clock_.elapsed())};
}

void ToastCountdownTimer::arm(std::optional<kit::ToastCountdown::Duration> duration) {
  if (duration) timer_.start(*duration);
}

void ToastCountdownTimer::restart() {
  timer_.stop();
  std::optional<kit::ToastCountdown::Duration> duration;
  // A zero or negative duration passes none, so arm leaves the timer stopped.
  if (durationMs_ > 0) duration = std::chrono::milliseconds(durationMs_);
  arm(countdown_.restart(duration, paused_, now()));
}

void ToastCountdownTimer::cancel() {
  timer_.stop();
  countdown_.cancel();
}

void ToastCountdownTimer::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    // The pause instant is recorded before the timer stops, so resume can rearm with whatever time
    // was left.
    countdown_.pause(now());
    timer_.stop();
  } else {
    arm(countdown_.resume(now()));
  }
  Q_EMIT pausedChanged();
}

int ToastCountdownTimer::remainingMs() const {
  auto remaining = countdown_.remaining();
  // While the timer runs, its own remaining time is the fresher figure; when it is stopped, as
  // while paused, the countdown's stored value is reported.
  if (timer_.isActive()) remaining = std::chrono::milliseconds(timer_.remainingTime());
  return static_cast<int>(remaining.count());
}

}  // namespace velmo
