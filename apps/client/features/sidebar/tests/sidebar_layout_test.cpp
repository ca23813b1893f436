/*
 * Tests for buildSidebarLayout and the request helpers sidebarLayoutToggle and sidebarLayoutMove,
 * applied with place. They cover defaults filled in around stored placements, smart-list order,
 * the two-list threshold for hasSmartListsMore, where a toggle puts an item, how moves at the
 * shown/hidden boundary resolve, and requests for smart lists that no longer exist.
 */
#include <gtest/gtest.h>

#include "velmo/sidebar/sidebar_layout.h"
#include "velmo/task_list_shared/config/task_list_config.h"

namespace velmo {
namespace {

using enum SystemList;

SmartList smart(std::string id) { return SmartList{.id = id, .title = "List " + id}; }
SidebarItemKey systemKey(SystemTaskListId id) { return SystemTaskListSidebarKey{id}; }
SidebarItemKey smartKey(std::string id) { return SmartListSidebarKey{std::move(id)}; }

std::vector<std::string> idsOf(const std::vector<SmartList>& lists) {
  std::vector<std::string> ids;
  for (const auto& l : lists) ids.push_back(l.id);
  return ids;
}

TEST(SidebarLayout, DefaultsFillInAroundStoredPlacementsAndSmartListsKeepSourceOrder) {
  // With no stored placements, the system lists use their defaults and every smart list is shown
  // in source order.
  const auto defaults = buildSidebarLayout({}, {smart("a"), smart("b")});
  EXPECT_EQ(defaults.shownSystemLists, (std::vector{today, upcoming}));
  EXPECT_EQ(defaults.hiddenSystemLists, (std::vector{tomorrow, deadlines, anytime, someday, logbook}));
  EXPECT_EQ(idsOf(defaults.shownSmartLists), (std::vector<std::string>{"a", "b"}));

  // A stored placement puts Deadlines first among the shown lists, and b is hidden. The entry for
  // the unknown smart list gone is ignored.
  const auto stored = buildSidebarLayout(
      {{systemKey(SystemTaskListId::deadlines), SidebarRegion::shown, 0},
       {smartKey("b"), SidebarRegion::hidden, 0},
       {smartKey("gone"), SidebarRegion::shown, 0}},
      {smart("a"), smart("b"), smart("c")});
  EXPECT_EQ(stored.shownSystemLists, (std::vector{deadlines, today, upcoming}));
  EXPECT_EQ(stored.hiddenSystemLists, (std::vector{tomorrow, anytime, someday, logbook}));
  // Placed smart lists first; the unplaced ones follow in source order.
  EXPECT_EQ(idsOf(stored.shownSmartLists), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(idsOf(stored.hiddenSmartLists), (std::vector<std::string>{"b"}));
}

TEST(SidebarLayout, SmartListsMoreNeedsTwoSmartListsWhereverTheyAre) {
  EXPECT_FALSE(buildSidebarLayout({}, {}).hasSmartListsMore());
  EXPECT_FALSE(buildSidebarLayout({}, {smart("a")}).hasSmartListsMore());
  EXPECT_TRUE(buildSidebarLayout({}, {smart("a"), smart("b")}).hasSmartListsMore());
}

TEST(SidebarLayout, ToggleHidesFirstUnderMoreAndShowsLast) {
  const auto layout = buildSidebarLayout({}, {smart("a")});
  // With Today and Upcoming shown, hiding Today puts it at hidden index 0, and showing Deadlines
  // appends it at shown index 2.
  EXPECT_EQ(sidebarLayoutToggle(layout, systemKey(SystemTaskListId::today)),
            (SidebarPlacementRequest{0, systemKey(SystemTaskListId::today), SidebarRegion::hidden}));
  EXPECT_EQ(sidebarLayoutToggle(layout, systemKey(SystemTaskListId::deadlines)),
            (SidebarPlacementRequest{2, systemKey(SystemTaskListId::deadlines), SidebarRegion::shown}));
  const auto hidden = layout.place(sidebarLayoutToggle(layout, systemKey(SystemTaskListId::today)));
  EXPECT_EQ(hidden.hiddenSystemLists.front(), today);
  const auto shown = layout.place(sidebarLayoutToggle(layout, systemKey(SystemTaskListId::deadlines)));
  EXPECT_EQ(shown.shownSystemLists, (std::vector{today, upcoming, deadlines}));
}

TEST(SidebarLayout, MovesKeepTheirSideAtTheBoundary) {
  // Shown Today, Upcoming; hidden Tomorrow, Deadlines, Anytime, Someday, Logbook.
  const auto layout = buildSidebarLayout({}, {});
  const auto group = SidebarGroup::systemTaskLists;
  // from and to index the whole group, shown items first, so indices 0 to 1 are shown and 2 to 6
  // are hidden.
  struct Case {
    int from, to;
    std::optional<SidebarPlacementRequest> request;
  };
  const std::vector<Case> cases{
      {3, 1, SidebarPlacementRequest{1, systemKey(SystemTaskListId::deadlines), SidebarRegion::shown}},
      {0, 2, SidebarPlacementRequest{1, systemKey(SystemTaskListId::today), SidebarRegion::hidden}},
      {0, 1, SidebarPlacementRequest{1, systemKey(SystemTaskListId::today), SidebarRegion::shown}},
      {4, 2, SidebarPlacementRequest{0, systemKey(SystemTaskListId::anytime), SidebarRegion::hidden}},
      {2, 2, std::nullopt},
      {0, 7, std::nullopt},
      {-1, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sidebarLayoutMove(layout, c.from, group, c.to), c.request) << c.from << " -> " << c.to;
  }
  const auto moved = layout.place(*sidebarLayoutMove(layout, 3, group, 1));
  // Applying the 3 to 1 move places Deadlines between Today and Upcoming.
  EXPECT_EQ(moved.shownSystemLists, (std::vector{today, deadlines, upcoming}));
}

TEST(SidebarLayout, RequestForADeletedSmartListChangesNothing) {
  const auto layout = buildSidebarLayout({}, {smart("a")});
  // A request for a smart list that is not in the layout leaves the arrangement as it was.
  const auto placed = layout.place({0, smartKey("gone"), SidebarRegion::hidden});
  EXPECT_TRUE(placed.sameArrangement(layout));
  EXPECT_EQ(idsOf(placed.shownSmartLists), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace velmo
