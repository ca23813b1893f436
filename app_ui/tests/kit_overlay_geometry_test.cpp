/*
 * Tests the pure geometry for anchored panels and submenus, panel size limits, and keyboard focus
 * movement in menus and popovers, all against an 800 by 600 window.
 */
#include "velmo/app_ui/kit/overlay_geometry.h"

#include <gtest/gtest.h>

#include "velmo/app_ui/kit/focus_navigation.h"

namespace velmo::kit {
namespace {

constexpr KitSize kWindow{800, 600};

TEST(AnchoredPanel, PlacementTable) {
  struct Case {
    const char* what;
    KitRect anchor;
    KitSize panel;
    AnchorAlignment alignment;
    KitPoint expected;
  };
  // Worked numbers: below is anchor bottom plus 4 (100+24+4 = 128). Above is anchor top minus
  // panel minus 4 (500-150-4 = 346). End alignment ends the panel at the anchor's right edge
  // (300+80-200 = 180). Clamping keeps 8 from each window edge (800-200-8 = 592, 600-580-8 = 12).
  const Case cases[] = {
      {"below, left edges aligned", {100, 100, 80, 24}, {200, 150}, AnchorAlignment::bottomStart, {100, 128}},
      {"end alignment ends at the trigger's right edge", {300, 100, 80, 24}, {200, 150},
       AnchorAlignment::bottomEnd, {180, 128}},
      {"no room below: opens above", {100, 500, 80, 24}, {200, 150}, AnchorAlignment::bottomStart, {100, 346}},
      {"no room above or below: pushed 8 inside", {100, 300, 80, 24}, {200, 580}, AnchorAlignment::bottomStart,
       {100, 12}},
      {"top alignment without room above: opens below", {100, 20, 80, 24}, {200, 150}, AnchorAlignment::topStart,
       {100, 48}},
      {"end alignment near the left edge: pushed right to 8", {10, 100, 40, 24}, {200, 150},
       AnchorAlignment::bottomEnd, {8, 128}},
      {"near the right edge: clamped 8 inside", {700, 100, 80, 24}, {200, 150}, AnchorAlignment::bottomStart,
       {592, 128}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeAnchoredPanel(c.anchor, c.panel, kWindow, c.alignment), c.expected) << c.what;
  }
}

TEST(AnchoredPanel, SubmenuFlipsLeftNearTheRightEdge) {
  // Opens 4 right of the parent (100+200+4 = 304); near the right edge it opens 4 to the left
  // instead (500-200-4 = 296).
  EXPECT_EQ(placeSubmenuPanel({100, 50, 200, 32}, {200, 100}, kWindow), (KitPoint{304, 50}));
  EXPECT_EQ(placeSubmenuPanel({500, 50, 200, 32}, {200, 100}, kWindow), (KitPoint{296, 50}));
  // No room on either side: clamped inside.
  EXPECT_EQ(placeSubmenuPanel({100, 560, 600, 32}, {200, 100}, kWindow), (KitPoint{592, 492}));
}

TEST(PanelSizes, WidthAndHeightRules) {
  // Menu width is the wanted width kept within 180 and 320: 90 rises to 180, 250 stays, 900 falls
  // to 320.
  EXPECT_EQ(menuPanelWidth(90, 800), 180);
  EXPECT_EQ(menuPanelWidth(250, 800), 250);
  EXPECT_EQ(menuPanelWidth(900, 800), 320);
  EXPECT_EQ(menuPanelWidth(250, 200), 184);  // never beyond the overlay less 16
  EXPECT_EQ(popoverPanelWidth(100, 220, 800), 160);
  EXPECT_EQ(popoverPanelWidth(400, 220, 800), 244);
  EXPECT_EQ(popoverMaxHeight(600), 536);
  EXPECT_EQ(popoverMaxHeight(150), 120);
  EXPECT_EQ(floatingPanelMaxHeight(500, 620), 400);
  EXPECT_EQ(floatingPanelMaxHeight(1000, 620), 620);
  EXPECT_EQ(floatingPanelMaxHeight(250, 620), 240);
}

TEST(MenuFocus, InitialAndArrowRows) {
  const MenuRowState rows[] = {
      {false, true, false},  // disabled, selected
      {true, false, false},
      {false, false, true},  // separator
      {true, true, false},
      {true, false, false},
  };
  // The first enabled selected row wins (index 3); row 0 is selected but disabled.
  EXPECT_EQ(initialMenuFocusIndex(rows), 3u);
  // Without an enabled selected row, focus goes to the first enabled row, index 1.
  EXPECT_EQ(initialMenuFocusIndex(std::span(rows, 2)), 1u);
  // A list holding only a disabled row gives no focus.
  EXPECT_EQ(initialMenuFocusIndex(std::span(rows, 1)), std::nullopt);
  EXPECT_EQ(nextMenuFocusIndex(rows, 1, true), 3u);  // skips the separator
  EXPECT_EQ(nextMenuFocusIndex(rows, 3, false), 1u);
  EXPECT_EQ(nextMenuFocusIndex(rows, 4, true), std::nullopt);  // no wrap
  EXPECT_EQ(nextMenuFocusIndex(rows, 1, false), std::nullopt);
}

TEST(PopoverFocus, ArrowsMoveByVisualRows) {
  // Two columns, three rows; the last row has one wide control on the left.
  const KitRect controls[] = {
      {0, 0, 100, 28}, {110, 0, 100, 28}, {0, 40, 100, 28}, {110, 40, 100, 28}, {0, 80, 60, 28},
  };
  // Moving down from index 1 (x 110, y 0) lands on 3 in the next visual row. From 3, the last
  // row's only control is 4, even though it sits on the left.
  EXPECT_EQ(adjacentRowControl(controls, 1, true), 3u);
  EXPECT_EQ(adjacentRowControl(controls, 3, false), 1u);
  EXPECT_EQ(adjacentRowControl(controls, 3, true), 4u);
  EXPECT_EQ(adjacentRowControl(controls, 4, true), std::nullopt);  // the caller wraps to the first
  EXPECT_EQ(adjacentRowControl(controls, 0, false), std::nullopt);
}

}  // namespace
}  // namespace velmo::kit
