#include "velmo/app_ui/kit/switch_rules.h"

#include <algorithm>
#include <cmath>

namespace velmo::kit {

double switchThumbX(double position, bool rightToLeft) {
  const double p = std::clamp(position, 0.0, 1.0);
  return SwitchMetrics::thumbInset + SwitchMetrics::thumbTravel * (rightToLeft ? 1 - p : p);
}

double switchDragPosition(bool value, double boxDx, bool rightToLeft) {
  // The pointer moves over the shrunk switch: the thumb's travel on screen is
  // the full-size travel at the box's scale.
  const double onScreenTravel = SwitchMetrics::thumbTravel * SwitchMetrics::scale;
  const double towardsOn = rightToLeft ? -boxDx : boxDx;
  return std::clamp((value ? 1.0 : 0.0) + towardsOn / onScreenTravel, 0.0, 1.0);
}

bool switchReleasedValue(bool value, double boxDx, double dragThreshold, bool rightToLeft) {
  if (std::abs(boxDx) < dragThreshold) return !value;
  return switchDragPosition(value, boxDx, rightToLeft) >= 0.5;
}

bool switchKeyToggles(KitKey key) { return key == KitKey::enter || key == KitKey::space; }

}  // namespace velmo::kit
