/*
 * Checks the sidebar rail's pure rules by their outputs: the wide-layout cutoff, the clamped rail
 * width and its resize cursor, the drag that follows the pointer, the reveal animation's frames,
 * and when a system list counts as selected.
 */
#include <gtest/gtest.h>

#include "velmo/sidebar/sidebar_rail.h"

namespace velmo {
namespace {

TEST(SidebarRail, LayoutAndWidthRules) {
  EXPECT_TRUE(usesWideSidebarLayout(600));
  EXPECT_FALSE(usesWideSidebarLayout(599.9));
  // Width clamps to 260..400: no value gives 260, a stored 150 rises to 260, a stored 500 falls to
  // 400, and a live width (320) wins over the stored one (280).
  EXPECT_EQ(sidebarRailWidth(std::nullopt, std::nullopt), 260);
  EXPECT_EQ(sidebarRailWidth(std::nullopt, 150), 260);
  EXPECT_EQ(sidebarRailWidth(std::nullopt, 500), 400);
  EXPECT_EQ(sidebarRailWidth(320, 280), 320);
  EXPECT_EQ(sidebarResizeCursor(260), SidebarResizeCursor::rightOnly);
  EXPECT_EQ(sidebarResizeCursor(400), SidebarResizeCursor::leftOnly);
  EXPECT_EQ(sidebarResizeCursor(300), SidebarResizeCursor::both);
}

TEST(SidebarRail, ADragFollowsThePointerWithinBoundsAndCommitsOnce) {
  struct Case {
    double start;
    std::vector<double> moves;
    double shown;
  };
  // Deltas add up from the start width: 300+40-10 gives 330, 300-100 clamps to 260, and 300+150+50
  // clamps to 400.
  for (const auto& c : std::vector<Case>{{300, {-100}, 260}, {300, {150, 50}, 400}, {300, {40, -10}, 330}}) {
    SidebarResizeDrag drag;
    EXPECT_EQ(drag.update(10), std::nullopt);  // no drag started
    drag.start(c.start);
    std::optional<double> live;
    for (double dx : c.moves) live = drag.update(dx);
    EXPECT_EQ(live, c.shown);
    EXPECT_EQ(drag.end(), c.shown);
    EXPECT_EQ(drag.end(), std::nullopt);  // committed once
  }
}

TEST(SidebarRail, RevealFramesSnapAtTheEndsAndFadeInAfterFifteenPercent) {
  EXPECT_EQ(sidebarRevealFrame(0.001), (SidebarRevealFrame{0, -12, 0, true}));
  EXPECT_EQ(sidebarRevealFrame(0.999), (SidebarRevealFrame{1, 0, 1, false}));
  EXPECT_EQ(sidebarRevealFrame(0.15).opacity, 0);
  // Opacity rises linearly from 0.15 to the end: at 0.575 it is (0.575-0.15)/0.85 = 0.5, while
  // offsetX runs from -12 to 0, so halfway gives -6.
  EXPECT_DOUBLE_EQ(sidebarRevealFrame(0.575).opacity, 0.5);
  EXPECT_DOUBLE_EQ(sidebarRevealFrame(0.5).offsetX, -6);
}

TEST(SidebarRail, ASystemListIsSelectedOnlyWhenThePageShowsNothingElse) {
  EXPECT_EQ(sidebarSelectedSystemIndex(1, false, false, false, false), 1);
  EXPECT_EQ(sidebarSelectedSystemIndex(0, false, false, true, false), -1);
  EXPECT_EQ(sidebarSelectedSystemIndex(0, true, false, false, false), -1);
  EXPECT_EQ(sidebarSelectedSystemIndex(0, false, false, false, true), -1);
}

}  // namespace
}  // namespace velmo
