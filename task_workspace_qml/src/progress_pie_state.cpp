/*
 * Drives the shown fraction of a progress pie from completed and total counts, easing changes
 * through a ProjectProgressAnimation on frames from a WorkspaceFrameClock. The count setters call
 * retarget, which starts the animation and asks the clock for frames. onFrame publishes each step
 * and releases the clock once the animation stops. The clock defaults to ownClock_, and
 * setFrameClock can swap it.
 */
#include "velmo/task_workspace_qml/progress_pie_state.h"

#include <cmath>

namespace velmo {

ProgressPieState::ProgressPieState(QObject* parent) : QObject(parent) {
  clock_ = &ownClock_;
  connect(clock_, &WorkspaceFrameClock::frame, this, &ProgressPieState::onFrame);
  // The first counts are shown as they are; only later changes animate.
  QMetaObject::invokeMethod(this, [this] { started_ = true; }, Qt::QueuedConnection);
}

// Withdraws this object's share of the clock's want count.
ProgressPieState::~ProgressPieState() { setWanted(false); }

std::chrono::milliseconds ProgressPieState::now() const {
  // Clock seconds are rounded to whole milliseconds, so 1.2345 s gives 1235 ms.
  return std::chrono::milliseconds(std::llround((clock_ ? clock_->now() : 0) * 1000));
}

void ProgressPieState::setCompleted(int completed) {
  if (completed == completed_) return;
  completed_ = completed;
  retarget();
  Q_EMIT countsChanged();
}

void ProgressPieState::setTotal(int total) {
  if (total == total_) return;
  total_ = total;
  retarget();
  Q_EMIT countsChanged();
}

void ProgressPieState::setReducedMotion(bool reduced) {
  if (reduced == reducedMotion_) return;
  reducedMotion_ = reduced;
  animation_.setReducedMotion(reduced);
  publish(animation_.shownFraction(now()));
  setWanted(animation_.running());
  Q_EMIT reducedMotionChanged();
}

void ProgressPieState::setFrameClock(WorkspaceFrameClock* clock) {
  if (!clock) clock = &ownClock_;
  if (clock == clock_) return;
  // The wish for frames moves with the clock: it is withdrawn from the old one and asserted again
  // on the new one.
  const bool wanted = wanted_;
  setWanted(false);
  disconnect(clock_, nullptr, this, nullptr);
  clock_ = clock;
  connect(clock_, &WorkspaceFrameClock::frame, this, &ProgressPieState::onFrame);
  setWanted(wanted);
  Q_EMIT frameClockChanged();
}

void ProgressPieState::retarget() {
  const double fraction = projectProgressValue(completed_, total_).fraction;
  // Before the queued start, a count jumps straight to its fraction and no frames are wanted.
  if (!started_) {
    animation_ = ProjectProgressAnimation(fraction);
    animation_.setReducedMotion(reducedMotion_);
    publish(fraction);
    return;
  }
  animation_.animateTo(fraction, now());
  publish(animation_.shownFraction(now()));
  setWanted(animation_.running());
}

void ProgressPieState::onFrame(double) {
  if (!wanted_) return;
  publish(animation_.shownFraction(now()));
  if (!animation_.running()) setWanted(false);
}

// wanted_ guards the clock's counter, so this object adds or removes at most one want.
void ProgressPieState::setWanted(bool wanted) {
  if (wanted == wanted_) return;
  wanted_ = wanted;
  if (clock_) clock_->want(wanted);
}

void ProgressPieState::publish(double fraction) {
  if (fraction == shown_) return;
  shown_ = fraction;
  Q_EMIT shownFractionChanged();
}

}  // namespace velmo
