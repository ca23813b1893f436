/*
 * Supplies animation frames and a time in seconds. Outside manual mode, a 16 ms QTimer ticks only
 * while someone wants frames or one frame is requested. In manual mode the timer stays off and
 * advance() steps time by hand.
 */
#include "velmo/task_workspace_qml/workspace_frame_clock.h"

#include <algorithm>

namespace velmo {

WorkspaceFrameClock::WorkspaceFrameClock(QObject* parent) : QObject(parent) {
  elapsed_.start();
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, &WorkspaceFrameClock::tick);
}

void WorkspaceFrameClock::setManual(bool manual) {
  if (manual == manual_) return;
  manual_ = manual;
  updateTimer();
  Q_EMIT manualChanged();
}

double WorkspaceFrameClock::now() const {
  return manual_ ? manualNow_ : static_cast<double>(elapsed_.nsecsElapsed()) / 1e9;
}

void WorkspaceFrameClock::want(bool wanted) {
  // This is a counter of wanters, clamped at zero so that an unmatched false can't drive it
  // negative.
  wanting_ = std::max(0, wanting_ + (wanted ? 1 : -1));
  updateTimer();
}

void WorkspaceFrameClock::requestFrame() {
  frameRequested_ = true;
  updateTimer();
}

void WorkspaceFrameClock::advance(int milliseconds) {
  // Always at least one frame, so work waiting for "the next frame" runs.
  int left = std::max(milliseconds, 0);
  // advance(40) emits frames at +0.016, +0.032 and +0.040 s. advance(0), or a negative value,
  // emits one frame without moving time.
  do {
    const int step = std::min(left, 16);
    manualNow_ += step / 1000.0;
    left -= step;
    frameRequested_ = false;
    Q_EMIT frame(manualNow_);
  } while (left > 0);
}

// A lone requestFrame gets one tick, after which updateTimer stops the timer unless someone still
// wants frames.
void WorkspaceFrameClock::tick() {
  frameRequested_ = false;
  Q_EMIT frame(now());
  updateTimer();
}

void WorkspaceFrameClock::updateTimer() {
  const bool run = !manual_ && (wanting_ > 0 || frameRequested_);
  if (run && !timer_.isActive()) timer_.start();
  if (!run) timer_.stop();
}

}  // namespace velmo
