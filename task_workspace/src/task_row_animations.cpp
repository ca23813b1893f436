/*
 * Computes frame values for task rows appearing and disappearing on fixed millisecond timelines.
 * `TaskRowAnimation` holds the elapsed time, advances it step by step, and reports completion
 * exactly once. On entry, a row grows over 0–240 ms, fades and slides in from -4 over 180–320 ms,
 * and flashes a 0.15 highlight that fades out by 1180 ms. On exit, a row fades and slides over
 * 0–120 ms and collapses over 80–280 ms. Reduced motion replaces both with end states.
 */
#include "velmo/task_workspace/task_row_animations.h"

#include <algorithm>

#include "velmo/task_workspace/easing.h"

namespace velmo {
namespace {

using ms = std::chrono::milliseconds;

// Progress through [from, to] of a timeline, clamped to 0..1.
double progress(ms elapsed, double from, double to) {
  // For example, elapsed 250 over [180, 320] gives (250 - 180) / 140 = 0.5.
  return std::clamp((static_cast<double>(elapsed.count()) - from) / (to - from), 0.0, 1.0);
}

double easeOutQuad(double t) { return 1 - (1 - t) * (1 - t); }
double easeInOutCubic(double t) { return t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) * (-2 * t + 2) / 2; }

constexpr double kFadeDelay = 180;
constexpr double kEntryFadeEnd = 320;
constexpr double kGrowEnd = 240;
constexpr double kFlashEnd = 1180;
constexpr double kHighlightPeak = 0.15;
constexpr double kEntrySlide = 4;
constexpr double kExitFadeEnd = 120;
constexpr double kCollapseStart = 80;
constexpr double kCollapseEnd = 280;
constexpr double kExitSlide = 2;

}  // namespace

TaskRowEntryFrame taskRowEntryFrame(ms elapsed) {
  const double fade = easeOutCubic(progress(elapsed, kFadeDelay, kEntryFadeEnd));
  const double t = static_cast<double>(elapsed.count());
  return TaskRowEntryFrame{
      easeOutCubic(progress(elapsed, 0, kGrowEnd)),
      std::clamp(fade, 0.0, 1.0),
      -kEntrySlide * (1 - fade),
      t < kFadeDelay ? 0 : kHighlightPeak * (1 - easeOutQuad(progress(elapsed, kFadeDelay, kFlashEnd))),
      t >= kFlashEnd,
  };
}

TaskRowExitFrame taskRowExitFrame(ms elapsed) {
  const double fade = easeOutCubic(progress(elapsed, 0, kExitFadeEnd));
  return TaskRowExitFrame{
      1 - easeInOutCubic(progress(elapsed, kCollapseStart, kCollapseEnd)),
      std::clamp(1 - fade, 0.0, 1.0),
      -kExitSlide * fade,
      static_cast<double>(elapsed.count()) >= kCollapseEnd,
  };
}

TaskRowAnimation::TaskRowAnimation(Kind kind, bool reducedMotion, AfterFrame afterFrame,
                                   std::function<void()> onCompleted)
    : kind_(kind), reduced_(false), afterFrame_(std::move(afterFrame)), onCompleted_(std::move(onCompleted)) {
  setReducedMotion(reducedMotion);
}

void TaskRowAnimation::advanceBy(ms step) {
  if (reduced_) return;
  const ms end = kind_ == Kind::entry ? kTaskRowEntryDuration : kTaskRowExitDuration;
  // Elapsed time is capped at the end, and completion is reported when the end is reached.
  elapsed_ = std::min(elapsed_ + step, end);
  if (elapsed_ == end) complete();
}

void TaskRowAnimation::setReducedMotion(bool reduced) {
  if (reduced == reduced_) return;
  reduced_ = reduced;
  if (!reduced_) return;
  // An exit keeps its elapsed time, while an entry is moved to its end; completion is then
  // reported after the frame.
  if (kind_ == Kind::entry) elapsed_ = kTaskRowEntryDuration;  // an entry jumps to its end, an exit stops
  completeAfterFrame();
}

TaskRowEntryFrame TaskRowAnimation::entryFrame() const {
  if (reduced_) return TaskRowEntryFrame{1, 1, 0, 0, true};  // shown plainly
  return taskRowEntryFrame(elapsed_);
}

TaskRowExitFrame TaskRowAnimation::exitFrame() const {
  if (reduced_) return TaskRowExitFrame{0, 0, 0, true};  // gone at once
  return taskRowExitFrame(elapsed_);
}

void TaskRowAnimation::completeAfterFrame() {
  // The shared flag both prevents a second report and serves as the lifetime token for the
  // deferred report.
  if (*completed_) return;
  // Marked now so that nothing reports twice; reported after the frame, and
  // only while this animation still exists.
  *completed_ = true;
  afterFrame_([alive = std::weak_ptr<bool>(completed_), this] {
    if (!alive.expired() && onCompleted_) onCompleted_();
  });
}

void TaskRowAnimation::complete() {
  // Reaching the end through `advanceBy` reports synchronously, not after the frame.
  if (*completed_) return;
  *completed_ = true;
  if (onCompleted_) onCompleted_();
}

}  // namespace velmo
