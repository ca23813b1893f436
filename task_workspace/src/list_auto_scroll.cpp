/*
 * Turns a pointer's distance from a list's top or bottom edge into a scroll velocity, and turns
 * that velocity into a new scroll offset on each timer tick. `update` starts or stops the
 * scroller. `tick` moves the offset by velocity times elapsed time, clamped to the scroll range.
 * It stops by itself once an end is reached.
 */
#include "velmo/task_workspace/list_auto_scroll.h"

#include <algorithm>

namespace velmo {

// Speed grows linearly across the band at each edge. For example, a pointer halfway into the top
// band gives 1 - 0.5 = 0.5, so -0.5 × max speed. A pointer above the list clamps to full speed.
double autoScrollVelocity(double pointerY, double listTop, double listHeight) {
  const double bottom = listTop + listHeight;
  if (pointerY < listTop + kAutoScrollBand) {
    return -kAutoScrollMaxSpeed * std::clamp(1 - (pointerY - listTop) / kAutoScrollBand, 0.0, 1.0);
  }
  if (pointerY > bottom - kAutoScrollBand) {
    return kAutoScrollMaxSpeed * std::clamp(1 - (bottom - pointerY) / kAutoScrollBand, 0.0, 1.0);
  }
  return 0;
}

bool ListAutoScroll::canMove(double velocity, ScrollExtent extent) {
  return (velocity < 0 && extent.offset > 0) || (velocity > 0 && extent.offset < extent.maxOffset);
}

bool ListAutoScroll::update(std::optional<double> velocity, ScrollExtent extent) {
  if (!velocity || !canMove(*velocity, extent)) {
    stop();
    return false;
  }
  // Coming from rest clears the last tick time, so the first tick only records a time and does not
  // jump.
  if (velocity_ == 0) lastTick_.reset();
  velocity_ = *velocity;
  return true;
}

void ListAutoScroll::stop() {
  velocity_ = 0;
  lastTick_.reset();
}

std::optional<double> ListAutoScroll::tick(Seconds now, ScrollExtent extent) {
  if (velocity_ == 0) return std::nullopt;
  const Seconds dt = lastTick_ ? now - *lastTick_ : Seconds(0);
  lastTick_ = now;
  // The first tick after a start, or a repeated timestamp, gives dt 0 and moves nothing.
  if (dt.count() <= 0) return std::nullopt;
  const double next = std::clamp(extent.offset + velocity_ * dt.count(), 0.0, extent.maxOffset);
  // Once the clamped offset reaches 0 or maxOffset, the scroller stops for later ticks, but this
  // final step is still returned.
  if (!canMove(velocity_, {next, extent.maxOffset})) stop();
  if (next == extent.offset) return std::nullopt;
  return next;
}

}  // namespace velmo
