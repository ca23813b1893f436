#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace velmo {

// The counts of one project.
struct TaskWorkspaceProjectProgress {
  int completed = 0;
  int total = 0;
  friend bool operator==(const TaskWorkspaceProjectProgress&, const TaskWorkspaceProjectProgress&) = default;
};

// Counts made safe to draw: negatives are 0, completed is at most total.
struct ProjectProgressValue {
  int completed = 0;
  int total = 0;
  double fraction = 0;
};

ProjectProgressValue projectProgressValue(int completed, int total);

// 80 ms for the smallest change, 260 ms from empty to full, zero for none.
std::chrono::milliseconds projectProgressAnimationDuration(double to, double from);

// The fraction as a whole percentage, halves away from zero.
int projectProgressPercent(const ProjectProgressValue& value);
std::string projectProgressSemanticText(const ProjectProgressValue& value);
std::string projectProgressTooltip(const ProjectProgressValue& value);

// The standard easing curve: a cubic through (0.2, 0) and (0, 1).
double standardEasing(double t);

// The wedge on screen over time. A new target while moving continues from
// where the wedge is, so it never jumps; reduced motion shows targets at once.
class ProjectProgressAnimation {
 public:
  using Clock = std::chrono::milliseconds;

  explicit ProjectProgressAnimation(double fraction = 0) : target_(fraction) {}

  void animateTo(double fraction, Clock now);
  void setReducedMotion(bool reduced);
  double shownFraction(Clock now);
  bool running() const { return running_; }
  double target() const { return target_; }

 private:
  double target_;
  double start_ = 0;
  Clock startedAt_{0};
  Clock duration_{0};
  bool running_ = false;
  bool reducedMotion_ = false;
};

}  // namespace velmo
