#pragma once

// Where a metadata picker's surface goes in the window's overlay: below its
// anchor, or at the pointer that opened it. Plain arithmetic, no view involved.

#include <optional>

#include "velmo/app_ui/kit/overlay_geometry.h"

namespace velmo::kit {

// Which anchor edge the picker lines up with.
enum class PickerHorizontalAlignment { start, end };

inline constexpr double kPickerGap = 10;
inline constexpr double kPickerMaxWidth = 480;

// The picker's top-left corner for a picker of `picker` size. Below the anchor
// (lined up with its left or right edge), above it only when it fits whole
// there; at a pointer it never flips. Clamped into the overlay either way. A
// missing anchor (not laid out yet) places it at the top-left corner.
KitPoint placeMetadataPicker(std::optional<KitRect> anchor, std::optional<KitPoint> pointer, KitSize picker,
                             KitSize overlay, PickerHorizontalAlignment alignment);

// The surface's width range for a content width: at least three quarters of
// the content and its padding, at most 480 and the room available.
struct PickerWidthRange {
  double minimum = 0;
  double maximum = 0;
  friend bool operator==(const PickerWidthRange&, const PickerWidthRange&) = default;
};
PickerWidthRange pickerSurfaceWidths(double contentWidth, double availableWidth);

// Taller content scrolls.
double pickerSurfaceMaxHeight(double windowHeight);

}  // namespace velmo::kit
