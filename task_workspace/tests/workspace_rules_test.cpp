/*
 * Checks the small rules behind sidebar and tree rows: visual-state priority and transition
 * length, and quick-action tooltips and colors. It also covers project progress texts and the pie
 * animation, and the tree row's leading control, guides and labels. Last come item-list key
 * mapping and auto-scroll near a list's edges.
 */
#include <gtest/gtest.h>

#include "velmo/task_workspace/item_list_keys.h"
#include "velmo/task_workspace/list_auto_scroll.h"
#include "velmo/task_workspace/project_progress.h"
#include "velmo/task_workspace/sidebar_row_rules.h"
#include "velmo/task_workspace/tree_row_rules.h"

namespace velmo {
namespace {

using std::chrono::milliseconds;

TEST(SidebarRowRulesTest, VisualStateAndItsTransition) {
  struct Case {
    bool drop, active, hovered, dragging;
    SidebarVisualState state;
    int transitionMs;
  };
  using S = SidebarVisualState;
  // Drop beats active, which beats hover, and hover counts only while nothing is dragged. The 120
  // ms transition applies to the drop and active states, and only outside a drag.
  for (auto c : {Case{true, true, false, false, S::dropHighlighted, 120}, Case{true, false, true, true, S::dropHighlighted, 0},
                 Case{false, true, true, false, S::active, 120}, Case{false, true, false, true, S::active, 0},
                 Case{false, false, true, false, S::hovered, 0}, Case{false, false, true, true, S::idle, 0},
                 Case{false, false, false, false, S::idle, 0}}) {
    const auto state = sidebarVisualState(c.drop, c.active, c.hovered, c.dragging);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(sidebarStyleTransition(state, c.dragging), milliseconds(c.transitionMs));
  }
}

TEST(SidebarRowRulesTest, QuickActionButtons) {
  // Each key follows two spaces and a Ctrl+ prefix; with no keys, the title stands alone.
  EXPECT_EQ(quickActionTooltip("Search", {"F"}), "Search  Ctrl+F");
  EXPECT_EQ(quickActionTooltip("Settings", {","}), "Settings  Ctrl+,");
  EXPECT_EQ(quickActionTooltip("Sync", {}), "Sync");
  // Pressed outranks selected, which outranks hovered.
  EXPECT_EQ(quickActionBackground(true, true, true), QuickActionBackground::pressed);
  EXPECT_EQ(quickActionBackground(false, true, true), QuickActionBackground::selected);
  EXPECT_EQ(quickActionBackground(false, false, true), QuickActionBackground::hovered);
  EXPECT_EQ(quickActionForeground(true, true, false, false), QuickActionForeground::secondary);
  EXPECT_EQ(quickActionForeground(false, false, false, true), QuickActionForeground::primary);
  EXPECT_EQ(quickActionForeground(false, false, false, false), QuickActionForeground::tertiary);
}

TEST(ProjectProgressTest, ValuesAndTexts) {
  struct Case {
    int completed, total;
    std::string semantic, tooltip;
  };
  // Completed is clamped to 0..total, so 5 of 3 reads 3 of 3 and -2 reads 0, and a zero total says
  // no tasks with 0%. Percents round to nearest, half up: 1/8 is 12.5 and reads 13.
  for (const auto& c : {Case{3, 0, "Project progress: no tasks", "0%"},
                        Case{5, 3, "Project progress: 3 of 3 tasks completed, 100 percent", "100%"},
                        Case{-2, 4, "Project progress: 0 of 4 tasks completed, 0 percent", "0%"},
                        Case{1, 3, "Project progress: 1 of 3 tasks completed, 33 percent", "33%"},
                        Case{2, 3, "Project progress: 2 of 3 tasks completed, 67 percent", "67%"},
                        Case{1, 8, "Project progress: 1 of 8 tasks completed, 13 percent", "13%"}}) {
    const auto value = projectProgressValue(c.completed, c.total);
    EXPECT_EQ(projectProgressSemanticText(value), c.semantic);
    EXPECT_EQ(projectProgressTooltip(value), c.tooltip);
  }
  // The full span takes 260 ms, and a tenth of it still takes 98 ms, so time is not proportional
  // to distance. No change takes 0, and spans past 1 stay at 260.
  EXPECT_EQ(projectProgressAnimationDuration(1, 0), milliseconds(260));
  EXPECT_EQ(projectProgressAnimationDuration(0.6, 0.5), milliseconds(98));
  EXPECT_EQ(projectProgressAnimationDuration(0.5, 0.5), milliseconds(0));
  EXPECT_EQ(projectProgressAnimationDuration(3, -1), milliseconds(260));
}

TEST(ProjectProgressTest, TheWedgeNeverJumps) {
  ProjectProgressAnimation pie(0);
  pie.animateTo(1, milliseconds(0));
  EXPECT_EQ(pie.shownFraction(milliseconds(0)), 0);
  const double midway = pie.shownFraction(milliseconds(130));
  EXPECT_GT(midway, 0.5);  // the standard curve is ahead at half time
  EXPECT_LT(midway, 1);
  // Interrupted: continues from where it is.
  pie.animateTo(0, milliseconds(130));
  EXPECT_NEAR(pie.shownFraction(milliseconds(130)), midway, 1e-9);
  EXPECT_EQ(pie.shownFraction(milliseconds(1000)), 0);
  EXPECT_FALSE(pie.running());

  pie.animateTo(0.5, milliseconds(1000));
  // Under reduced motion the current run ends at its target, and later targets are shown at once.
  pie.setReducedMotion(true);  // ends at the target
  EXPECT_EQ(pie.shownFraction(milliseconds(1001)), 0.5);
  pie.animateTo(0.25, milliseconds(1002));
  EXPECT_EQ(pie.shownFraction(milliseconds(1002)), 0.25);
}

TEST(TreeRowRulesTest, LeadingControlGuidesAndLabels) {
  using L = TreeLeadingControl;
  using K = TaskWorkspaceNodeKind;
  const TaskWorkspaceProjectProgress twoOfFive{2, 5};
  // Areas get an arrow when either the second or the third flag is set, and otherwise their icon.
  // A project with progress gets the pie even with the second flag set, and without progress its
  // icon.
  EXPECT_EQ(treeLeadingControl(true, false, false, K::area, std::nullopt), L::nodeIcon);
  EXPECT_EQ(treeLeadingControl(true, true, false, K::area, std::nullopt), L::expandArrow);
  EXPECT_EQ(treeLeadingControl(true, false, true, K::area, std::nullopt), L::expandArrow);
  EXPECT_EQ(treeLeadingControl(false, true, false, K::project, twoOfFive), L::progressPie);
  EXPECT_EQ(treeLeadingControl(false, false, false, K::project, std::nullopt), L::nodeIcon);
  EXPECT_EQ(treeExpandArrowRotation(false), -90);
  // Guides sit at 12 plus 16 per level, one per level, and the collapsed arrow turns -90 degrees.
  EXPECT_EQ(treeHierarchyGuideOffsets(2), (std::vector<double>{12, 28}));
  EXPECT_TRUE(treeHierarchyGuideOffsets(0).empty());
  EXPECT_EQ(treeRowSemanticLabel(K::childArea, "Home"), "Child Area, Home");
  EXPECT_EQ(treeRowAnimationDuration(false, true), milliseconds(0));
  EXPECT_EQ(treeRowAnimationDuration(false, false), milliseconds(160));
}

TEST(ItemListKeysTest, EquivalentKeysAndModifiersMatchExactly) {
  using K = ItemListKey;
  const KeyModifiers none, shift{.shift = true}, alt{.alt = true}, shiftAlt{.shift = true, .alt = true};
  // Alt with Up or Down stands for Home or End, with Shift included. Enter, keypad Enter and F2
  // all activate.
  EXPECT_EQ(itemListIntentForKey(K::home, none), itemListIntentForKey(K::up, alt));
  EXPECT_EQ(itemListIntentForKey(K::end, none), itemListIntentForKey(K::down, alt));
  EXPECT_EQ(itemListIntentForKey(K::home, shift), itemListIntentForKey(K::up, shiftAlt));
  EXPECT_EQ(itemListIntentForKey(K::end, shift), itemListIntentForKey(K::down, shiftAlt));
  for (auto key : {K::enter, K::keypadEnter, K::f2}) {
    EXPECT_EQ(itemListIntentForKey(key, none), ItemListIntent{ItemListIntentKind::activateCursor});
  }
  EXPECT_EQ(itemListIntentForKey(K::a, {.control = true}), ItemListIntent{ItemListIntentKind::selectAllItems});
  EXPECT_EQ(itemListIntentForKey(K::a, {.meta = true}), ItemListIntent{ItemListIntentKind::selectAllItems});
  EXPECT_EQ(itemListIntentForKey(K::f10, shift), ItemListIntent{ItemListIntentKind::openFocusedItemContextMenu});
  EXPECT_EQ(itemListIntentForKey(K::down, {.shift = true, .control = true}),
            (ItemListIntent{ItemListIntentKind::moveSectionCursor, 1}));
  // Modifiers must match exactly: Ctrl+Down alone, plain A and plain F10 map to nothing, while
  // Shift+Ctrl+Down moves the section cursor one step.
  EXPECT_FALSE(itemListIntentForKey(K::down, {.control = true}));
  EXPECT_FALSE(itemListIntentForKey(K::a, none));
  EXPECT_FALSE(itemListIntentForKey(K::f10, none));
}

TEST(ListAutoScrollTest, VelocityAcrossTheBands) {
  struct Case {
    double y;
    double velocity;
  };
  // A list from y 100 to 500.
  for (auto c : {Case{128, -210}, Case{100, -420}, Case{40, -420}, Case{156, 0}, Case{300, 0}, Case{472, 210},
                 Case{520, 420}}) {
    // Each band is 56 px inside an edge. The speed grows linearly to 420 at the edge and stays
    // there past it, so 28 px in gives 210, negative going up.
    EXPECT_DOUBLE_EQ(autoScrollVelocity(c.y, 100, 400), c.velocity) << c.y;
  }
}

TEST(ListAutoScrollTest, StopsAtTheExtents) {
  using Seconds = ListAutoScroll::Seconds;
  // update says whether scrolling runs, and upward at offset 0 it does not. The first tick only
  // records the time, and half a second at 420 gives 210. Three seconds from 990 would overshoot,
  // so it stops at 1000 and no more frames follow.
  ListAutoScroll scroll;
  EXPECT_FALSE(scroll.update(-420, {0, 1000}));  // already at the top
  EXPECT_TRUE(scroll.update(420, {0, 1000}));
  EXPECT_EQ(scroll.tick(Seconds(1.0), {0, 1000}), std::nullopt);  // first frame measures nothing
  EXPECT_EQ(scroll.tick(Seconds(1.5), {0, 1000}), 210);
  EXPECT_EQ(scroll.tick(Seconds(4.5), {990, 1000}), 1000);
  EXPECT_FALSE(scroll.running());  // reached the end: no more frames
  EXPECT_FALSE(scroll.update(std::nullopt, {500, 1000}));
}

}  // namespace
}  // namespace velmo
