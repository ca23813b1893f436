/*
 * Decides reduced motion from desktop settings: an explicit appearance value wins over the
 * animations switch, and full motion is the default when neither is set.
 */
#include "velmo/app_ui/kit/reduced_motion.h"

namespace velmo::kit {

bool prefersReducedMotion(const DesktopMotionSettings& settings) {
  if (settings.appearanceReducedMotion) return *settings.appearanceReducedMotion == 1;
  if (settings.enableAnimations) return !*settings.enableAnimations;
  return false;
}

}  // namespace velmo::kit
