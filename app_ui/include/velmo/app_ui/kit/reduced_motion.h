#pragma once

#include <cstdint>
#include <optional>

// Whether the desktop asks applications to reduce motion. Linux desktops say
// it in one of two settings, read through the desktop portal's settings:
// the portal's own appearance key and, on GNOME, "enable-animations".

namespace velmo::kit {

struct DesktopMotionSettings {
  // org.freedesktop.appearance reduced-motion: 0 no preference, 1 reduce.
  std::optional<std::uint32_t> appearanceReducedMotion;
  // org.gnome.desktop.interface enable-animations.
  std::optional<bool> enableAnimations;
  friend bool operator==(const DesktopMotionSettings&, const DesktopMotionSettings&) = default;
};

// The portal's own key decides when the desktop gives it; otherwise
// animations switched off mean reduced motion. Nothing known: full motion.
bool prefersReducedMotion(const DesktopMotionSettings& settings);

}  // namespace velmo::kit
