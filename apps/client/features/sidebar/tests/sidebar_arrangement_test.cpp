/*
 * Tests SidebarArrangement against HeldWrites, whose place port keeps each request so the test can
 * answer it later, in any order. The tests check that quick moves stay pending until their writes
 * finish and storage agrees. They also check that a failed write returns the item while a retry
 * shows it pending again, that showing a hidden smart list expands the section only after a
 * successful write, and that answers arriving after destruction change nothing.
 */
#include <gtest/gtest.h>

#include "velmo/sidebar/sidebar_arrangement.h"
#include "velmo/task_list_shared/config/task_list_config.h"

namespace velmo {
namespace {

using enum SystemList;

SidebarItemKey systemKey(SystemTaskListId id) { return SystemTaskListSidebarKey{id}; }

// Writes that answer when the test says so.
struct HeldWrites {
  struct Call {
    SidebarPlacementRequest request;
    std::function<void(bool)> done;
    SidebarArrangementPorts::Retry retrying;
  };
  std::vector<Call> calls;
  int expanded = 0;

  SidebarArrangementPorts ports() {
    // The first port records each placement with its done and retry callbacks; the second counts
    // calls that expand the smart-list section.
    return {[this](const SidebarPlacementRequest& r, std::function<void(bool)> done, SidebarArrangementPorts::Retry retry) {
              calls.push_back({r, std::move(done), std::move(retry)});
            },
            [this] { ++expanded; }};
  }
};

TEST(SidebarArrangement, QuickMovesStayUntilBothFinishedAndStorageAgrees) {
  HeldWrites writes;
  SidebarArrangement arrangement(writes.ports(), {});
  arrangement.setStoredPlacements(std::vector<SidebarPlacement>{});

  arrangement.place({0, systemKey(SystemTaskListId::today), SidebarRegion::hidden});
  arrangement.place({0, systemKey(SystemTaskListId::logbook), SidebarRegion::shown});
  // Hiding Today and then showing Logbook at index 0 leaves Logbook and Upcoming shown before any
  // write answers.
  EXPECT_EQ(arrangement.layout().shownSystemLists, (std::vector{logbook, upcoming}));

  // Storage has only the first move yet, while both writes run: both stay.
  const std::vector<SidebarPlacement> firstOnly{{systemKey(SystemTaskListId::upcoming), SidebarRegion::shown, 0},
                                                {systemKey(SystemTaskListId::today), SidebarRegion::hidden, 0}};
  // Storage holds only the first move while the second write is unanswered, so both moves keep
  // their optimistic layout.
  arrangement.setStoredPlacements(firstOnly);
  writes.calls[0].done(true);
  EXPECT_EQ(arrangement.pending().size(), 2u);
  EXPECT_EQ(arrangement.layout().shownSystemLists, (std::vector{logbook, upcoming}));

  // The last write ends; storage does not show it yet, so it stays pending.
  writes.calls[1].done(true);
  // Both writes have succeeded, but the stored placements still lack the second move, so it stays
  // pending.
  EXPECT_FALSE(arrangement.pending().empty());
  EXPECT_EQ(arrangement.layout().shownSystemLists, (std::vector{logbook, upcoming}));

  // Storage catches up: nothing is pending and the layout is storage's.
  arrangement.setStoredPlacements(std::vector<SidebarPlacement>{
      {systemKey(SystemTaskListId::logbook), SidebarRegion::shown, 0},
      {systemKey(SystemTaskListId::upcoming), SidebarRegion::shown, 1},
      {systemKey(SystemTaskListId::today), SidebarRegion::hidden, 0}});
  EXPECT_TRUE(arrangement.pending().empty());
  EXPECT_EQ(arrangement.layout().shownSystemLists, (std::vector{logbook, upcoming}));
}

TEST(SidebarArrangement, FailedWriteReturnsTheItemAndARetryShowsItPendingAgain) {
  HeldWrites writes;
  SidebarArrangement arrangement(writes.ports(), {});
  arrangement.setStoredPlacements(std::vector<SidebarPlacement>{});
  std::optional<bool> outcome;
  // The done callback reports the write's outcome to the caller.
  arrangement.place({0, systemKey(SystemTaskListId::today), SidebarRegion::hidden}, [&](bool ok) { outcome = ok; });
  writes.calls[0].done(false);
  EXPECT_EQ(outcome, false);
  EXPECT_TRUE(arrangement.pending().empty());
  EXPECT_EQ(arrangement.layout().shownSystemLists, (std::vector{today, upcoming}));

  // retrying() shows the move as pending again and hides Today until the returned settle callback
  // reports the retry's result.
  const auto settle = writes.calls[0].retrying();
  EXPECT_EQ(arrangement.layout().shownSystemLists, (std::vector{upcoming}));
  settle(false);
  EXPECT_EQ(arrangement.layout().shownSystemLists, (std::vector{today, upcoming}));
}

TEST(SidebarArrangement, ShowingAHiddenSmartListExpandsTheSectionOnceOnSuccessOnly) {
  HeldWrites writes;
  SidebarArrangement arrangement(writes.ports(), {});
  arrangement.setSmartLists({SmartList{.id = "s", .title = "S"}});
  arrangement.setStoredPlacements(std::vector<SidebarPlacement>{{SmartListSidebarKey{"s"}, SidebarRegion::hidden, 0}});

  arrangement.place({0, SmartListSidebarKey{"s"}, SidebarRegion::shown});
  writes.calls[0].done(false);
  // Even a successful retry does not expand the section.
  writes.calls[0].retrying()(true);  // a retry never touches the flag
  EXPECT_EQ(writes.expanded, 0);

  // The stored placement is reset to hidden so the next place is again a show.
  arrangement.setStoredPlacements(std::vector<SidebarPlacement>{{SmartListSidebarKey{"s"}, SidebarRegion::hidden, 0}});
  arrangement.place({0, SmartListSidebarKey{"s"}, SidebarRegion::shown});
  writes.calls[1].done(true);
  EXPECT_EQ(writes.expanded, 1);

  // Hiding never changes it.
  arrangement.setStoredPlacements(std::vector<SidebarPlacement>{{SmartListSidebarKey{"s"}, SidebarRegion::shown, 0}});
  // Stored as shown first, so this request is a real hide.
  arrangement.place({0, SmartListSidebarKey{"s"}, SidebarRegion::hidden});
  writes.calls[2].done(true);
  EXPECT_EQ(writes.expanded, 1);
}

TEST(SidebarArrangement, WritesAnsweringAfterDestructionChangeNothing) {
  HeldWrites writes;
  // A no-op callback is passed as the second argument so the arrangement can be built and then
  // destroyed.
  auto arrangement = std::make_unique<SidebarArrangement>(writes.ports(), [] {});
  arrangement->place({0, systemKey(SystemTaskListId::today), SidebarRegion::hidden});
  arrangement.reset();
  // The write answers after the arrangement is gone; this must not touch it or expand anything.
  writes.calls[0].done(true);
  EXPECT_EQ(writes.expanded, 0);
}

}  // namespace
}  // namespace velmo
