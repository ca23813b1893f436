#pragma once

#include "velmo/app_ui/kit/key_rules.h"

// The kit's on/off switch: a full-size switch drawn at 55 % inside a 32 × 20
// box, toggled by a click, a drag of its thumb or an activate key.

namespace velmo::kit {

// The full-size switch, before it is shrunk about its centre into the box.
struct SwitchMetrics {
  static constexpr double boxWidth = 32;
  static constexpr double boxHeight = 20;
  static constexpr double scale = 0.55;
  static constexpr double trackWidth = 58;
  static constexpr double trackHeight = 36;
  static constexpr double thumbInset = 4;
  static constexpr double thumbDiameter = trackHeight - 2 * thumbInset;
  // How far the thumb moves from the off end to the on end, full size.
  static constexpr double thumbTravel = trackWidth - 2 * thumbInset - thumbDiameter;
  static constexpr double focusRingRadius = 10;
  // A press that moves less than this, on screen, is a click: the switch is
  // small, so a drag starts sooner than the platform's drag distance.
  static constexpr double dragSlop = 3;
};

// The thumb's left edge in the full-size track for a position from 0 (off)
// to 1 (on); right-to-left puts "on" at the left.
double switchThumbX(double position, bool rightToLeft);

// The thumb's position while the pointer has moved `boxDx` pixels (on
// screen, in the shrunk box) since it pressed a switch showing `value`.
double switchDragPosition(bool value, double boxDx, bool rightToLeft);

// The value a press ends with: a press that moved less than `dragThreshold`
// is a click and toggles; a drag settles at the end its thumb is nearer.
bool switchReleasedValue(bool value, double boxDx, double dragThreshold, bool rightToLeft);

// The activate keys of a focused switch: Enter and Space.
bool switchKeyToggles(KitKey key);

}  // namespace velmo::kit
