#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace velmo {

// How an arriving row looks at a moment of its entry: it grows from the top
// (0–240 ms), fades in while settling 4 px down (180–320 ms) and flashes with
// the accent colour from 0.15 down to 0 (180–1180 ms).
struct TaskRowEntryFrame {
  double heightFactor = 1;
  double opacity = 1;
  double offsetY = 0;
  double highlight = 0;
  bool finished = false;  // the flash has ended
  friend bool operator==(const TaskRowEntryFrame&, const TaskRowEntryFrame&) = default;
};
TaskRowEntryFrame taskRowEntryFrame(std::chrono::milliseconds elapsed);

// How a leaving row looks: it fades out lifting 2 px (0–120 ms) and collapses
// (80–280 ms).
struct TaskRowExitFrame {
  double heightFactor = 1;
  double opacity = 1;
  double offsetY = 0;
  bool finished = false;
  friend bool operator==(const TaskRowExitFrame&, const TaskRowExitFrame&) = default;
};
TaskRowExitFrame taskRowExitFrame(std::chrono::milliseconds elapsed);

inline constexpr auto kTaskRowEntryDuration = std::chrono::milliseconds(1180);
inline constexpr auto kTaskRowExitDuration = std::chrono::milliseconds(280);

// One row's entry or exit on a frame clock: reports completion exactly once,
// at the end of its timeline or, once motion is reduced, after the current
// frame; never after it is destroyed.
class TaskRowAnimation {
 public:
  enum class Kind { entry, exit };
  using AfterFrame = std::function<void(std::function<void()>)>;

  TaskRowAnimation(Kind kind, bool reducedMotion, AfterFrame afterFrame, std::function<void()> onCompleted);

  // Time since the start, from the view's frame clock. Stands still while
  // motion is reduced and goes on from where it stood when it is allowed again.
  void advanceBy(std::chrono::milliseconds step);
  void setReducedMotion(bool reduced);

  std::chrono::milliseconds elapsed() const { return elapsed_; }
  bool reducedMotion() const { return reduced_; }
  bool completed() const { return *completed_; }
  TaskRowEntryFrame entryFrame() const;
  TaskRowExitFrame exitFrame() const;

 private:
  void completeAfterFrame();
  void complete();

  Kind kind_;
  bool reduced_;
  AfterFrame afterFrame_;
  std::function<void()> onCompleted_;
  std::chrono::milliseconds elapsed_{0};
  std::shared_ptr<bool> completed_ = std::make_shared<bool>(false);
};

}  // namespace velmo
