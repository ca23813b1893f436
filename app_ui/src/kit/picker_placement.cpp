/*
 * Places a metadata picker at a pointer position, or below or above an anchor rectangle, then
 * keeps it inside the overlay. It also derives the picker surface's width range and maximum height
 * from the content and window sizes.
 */
#include "velmo/app_ui/kit/picker_placement.h"

#include <algorithm>

namespace velmo::kit {

KitPoint placeMetadataPicker(std::optional<KitRect> anchor, std::optional<KitPoint> pointer, KitSize picker,
                             KitSize overlay, PickerHorizontalAlignment alignment) {
  const KitRect around = anchor.value_or(KitRect{});
  double x = 0;
  double y = 0;
  // A pointer position wins over the anchor. Without either, placement starts from a
  // default-constructed KitRect.
  if (pointer) {
    x = pointer->x;
    y = pointer->y;
  } else {
    x = alignment == PickerHorizontalAlignment::end ? around.right() - picker.width : around.left();
    y = around.bottom() + kPickerGap;
    // The picker flips above only when that fits below the overlay's top edge. Otherwise it stays
    // below and the clamp lifts it.
    if (y + picker.height > overlay.height) {
      const double above = around.top() - picker.height - kPickerGap;
      if (above >= 0) y = above;
    }
  }
  // The max with 0 keeps the range valid when the picker is wider than the overlay, which pins the
  // picker at 0.
  x = std::clamp(x, 0.0, std::max(0.0, overlay.width - picker.width));
  y = std::clamp(y, 0.0, std::max(0.0, overlay.height - picker.height));
  return KitPoint{x, y};
}

PickerWidthRange pickerSurfaceWidths(double contentWidth, double availableWidth) {
  const double maximum = std::min(kPickerMaxWidth, availableWidth);
  // The minimum is three quarters of the content plus 20, never above the maximum or the available
  // width. For example, content 180 gives 150.
  const double minimum = std::min({kPickerMaxWidth, 0.75 * (contentWidth + 20), availableWidth});
  return PickerWidthRange{minimum, maximum};
}

double pickerSurfaceMaxHeight(double windowHeight) { return std::max(160.0, windowHeight - 128); }

}  // namespace velmo::kit
