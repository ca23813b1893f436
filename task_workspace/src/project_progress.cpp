/*
 * Clamps task counts into a progress value and formats it as a percentage, a tooltip and spoken
 * text. `ProjectProgressAnimation` eases the shown fraction toward a target over a duration that
 * grows with the distance. It finishes its run lazily, inside `shownFraction`.
 */
#include "velmo/task_workspace/project_progress.h"

#include "velmo/task_workspace/easing.h"

#include <algorithm>
#include <cmath>

namespace velmo {

ProjectProgressValue projectProgressValue(int completed, int total) {
  const int safeTotal = std::max(total, 0);
  // Negative counts become 0, and completed is capped at total. For example, (7, 5) gives 5/5, and
  // a total of 0 gives fraction 0.
  const int safeCompleted = std::clamp(std::max(completed, 0), 0, safeTotal);
  const double fraction = safeTotal == 0 ? 0.0 : static_cast<double>(safeCompleted) / safeTotal;
  return {safeCompleted, safeTotal, fraction};
}

std::chrono::milliseconds projectProgressAnimationDuration(double to, double from) {
  const double d = std::abs(std::clamp(to, 0.0, 1.0) - std::clamp(from, 0.0, 1.0));
  if (d == 0) return std::chrono::milliseconds(0);
  // A change of 0.5 takes 0.5 × 180 + 80 = 170 ms, and a full 0 to 1 change takes 260 ms.
  return std::chrono::milliseconds(std::lround(d * 180 + 80));
}

int projectProgressPercent(const ProjectProgressValue& value) {
  return static_cast<int>(std::lround(value.fraction * 100));
}

std::string projectProgressSemanticText(const ProjectProgressValue& value) {
  if (value.total == 0) return "Project progress: no tasks";
  return "Project progress: " + std::to_string(value.completed) + " of " + std::to_string(value.total) +
         " tasks completed, " + std::to_string(projectProgressPercent(value)) + " percent";
}

std::string projectProgressTooltip(const ProjectProgressValue& value) {
  return std::to_string(projectProgressPercent(value)) + "%";
}

double standardEasing(double t) { return cubicBezierEasing(0.2, 0.0, 0.0, 1.0, t); }

void ProjectProgressAnimation::animateTo(double fraction, Clock now) {
  // The comparison is against the target, so repeating the same target mid-run lets the run
  // continue untouched.
  if (fraction == target_) return;
  // A new run starts from the currently shown value, so retargeting mid-animation does not jump.
  const double current = shownFraction(now);
  running_ = false;
  target_ = fraction;
  // Under reduced motion, or when there is no distance, the value shows the target immediately.
  if (reducedMotion_ || fraction == current) return;
  start_ = current;
  startedAt_ = now;
  duration_ = projectProgressAnimationDuration(fraction, current);
  running_ = true;
}

void ProjectProgressAnimation::setReducedMotion(bool reduced) {
  reducedMotion_ = reduced;
  if (reduced) running_ = false;
}

double ProjectProgressAnimation::shownFraction(Clock now) {
  if (!running_) return target_;
  const auto elapsed = now - startedAt_;
  // A zero duration, or time past the end, ends the run, and the value stays at the target from
  // then on.
  if (duration_.count() <= 0 || elapsed >= duration_) {
    running_ = false;
    return target_;
  }
  const double t = static_cast<double>(elapsed.count()) / static_cast<double>(duration_.count());
  return start_ + (target_ - start_) * standardEasing(t);
}

}  // namespace velmo
