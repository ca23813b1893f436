/*
 * Tests where the metadata picker opens against an 800 by 600 overlay and how wide and tall its
 * surface may be.
 */
#include "velmo/app_ui/kit/picker_placement.h"

#include <gtest/gtest.h>

namespace velmo::kit {
namespace {

constexpr KitSize kOverlay{800, 600};
constexpr KitSize kPicker{290, 200};

TEST(PickerPlacement, BelowTheAnchorFlippingOnlyWhenItFitsAbove) {
  struct Case {
    const char* name;
    std::optional<KitRect> anchor;
    std::optional<KitPoint> pointer;
    PickerHorizontalAlignment alignment;
    KitPoint expected;
  };
  using enum PickerHorizontalAlignment;
  // Worked numbers: below is anchor bottom plus 10 (100+30+10 = 140). End alignment is anchor
  // right minus picker width (400+200-290 = 310). A flip sits 10 above the anchor (500-200-10 =
  // 290). x clamps within 0 and 800-290 = 510, and y at most 600-200 = 400.
  const Case cases[] = {
      {"end-aligned below", KitRect{400, 100, 200, 30}, {}, end, {310, 140}},
      {"start-aligned below", KitRect{400, 100, 200, 30}, {}, start, {400, 140}},
      {"clamped at the right edge", KitRect{700, 100, 90, 30}, {}, start, {510, 140}},
      {"clamped at the left edge", KitRect{10, 100, 100, 30}, {}, end, {0, 140}},
      {"flips above near the bottom", KitRect{400, 500, 200, 30}, {}, end, {310, 290}},
      {"stays below when above has no room", KitRect{400, 150, 200, 300}, {}, end, {310, 400}},
      {"not laid out yet", std::nullopt, {}, end, {0, 10}},
      {"pointer never flips", KitRect{400, 500, 200, 30}, KitPoint{700, 550}, end, {510, 400}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeMetadataPicker(c.anchor, c.pointer, kPicker, kOverlay, c.alignment), c.expected) << c.name;
  }
  // A picker larger than the overlay sticks to the top-left corner.
  EXPECT_EQ(placeMetadataPicker(KitRect{10, 10, 10, 10}, {}, KitSize{900, 700}, kOverlay,
                                PickerHorizontalAlignment::end),
            (KitPoint{0, 0}));
}

TEST(PickerPlacement, SurfaceSizes) {
  EXPECT_EQ(pickerSurfaceWidths(290, 1000), (PickerWidthRange{232.5, 480}));
  // When the overlay is only 300 wide, both width limits collapse to 300.
  EXPECT_EQ(pickerSurfaceWidths(800, 300), (PickerWidthRange{300, 300}));
  EXPECT_EQ(pickerSurfaceMaxHeight(200), 160);
  EXPECT_EQ(pickerSurfaceMaxHeight(900), 772);
}

}  // namespace
}  // namespace velmo::kit
