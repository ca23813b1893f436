#pragma once

#include <chrono>
#include <optional>

namespace velmo {

inline constexpr double kAutoScrollBand = 56.0;
inline constexpr double kAutoScrollMaxSpeed = 420.0;

// Logical pixels per second for a pointer at window y over a list whose
// window top and height are given: negative upwards, growing linearly across
// the 56-pixel band at each edge to 420 at the edge and beyond, else 0.
double autoScrollVelocity(double pointerY, double listTop, double listHeight);

// Where the list's scroll view stands.
struct ScrollExtent {
  double offset = 0;
  double maxOffset = 0;
};

// Scrolls a list while a drag's pointer is near its edges. It runs only while
// the list can still move that way, so it never ticks at an end.
class ListAutoScroll {
 public:
  using Seconds = std::chrono::duration<double>;

  // Returns whether frames are wanted; a list that is not laid out passes none.
  bool update(std::optional<double> velocity, ScrollExtent extent);
  void stop();
  bool running() const { return velocity_ != 0; }
  double velocity() const { return velocity_; }

  // One frame at `now` (any monotonic time). Gives the new offset when it
  // moved; stops at either extent.
  std::optional<double> tick(Seconds now, ScrollExtent extent);

 private:
  static bool canMove(double velocity, ScrollExtent extent);

  double velocity_ = 0;
  std::optional<Seconds> lastTick_;
};

}  // namespace velmo
