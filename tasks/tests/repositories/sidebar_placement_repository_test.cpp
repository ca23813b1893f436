/*
 * Tests moving sidebar placements and the list the repository emits. SetUp subscribes before each
 * test and records every emission, and region() filters the latest one by region and by key kind.
 * Tests seed rows through addSidebarRow, then check the dense positions emitted and which stored
 * rows a move writes. The seeding flag of movePlacement decides whether a first move also writes
 * the default layout of the system lists.
 */
#include <gtest/gtest.h>

#include "repositories/repository_fixture.h"
#include "repositories/sidebar_rows.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/repositories/sidebar_placement_repository.h"
#include "velmo/tasks/repositories/smart_list_repository.h"

namespace velmo::testing {
namespace {

using enum SystemTaskListId;

// Wrap an id into the SidebarItemKey variant; the variant index of each is the group that region()
// filters on.
SidebarItemKey system(SystemTaskListId list) { return SystemTaskListSidebarKey{list}; }
SidebarItemKey smart(const std::string& id) { return SmartListSidebarKey{id}; }

class SidebarPlacementRepositoryTest : public RepositoryFixture {
 protected:
  void SetUp() override {
    // Subscribes once per test; the lambda captures this, and the member subscription lives as
    // long as emitted.
    subscription = sidebar.watchPlacements().subscribe(
        [this](const std::vector<SidebarPlacement>& list) { emitted.push_back(list); });
  }

  void addRow(const std::string& itemKey, SidebarRegion region, int position) {
    // Row ids are "row-" plus the key, so a test can check whether a move kept an existing row.
    addSidebarRow(db, "row-" + itemKey, itemKey, region, position);
  }

  // The emitted items of one region and group, in order, with their positions.
  std::vector<std::pair<SidebarItemKey, int>> region(SidebarRegion which, std::size_t group) const {
    std::vector<std::pair<SidebarItemKey, int>> items;
    for (const auto& placement : emitted.back()) {
      // Tests pass group 0 for system list keys and 1 for smart list keys.
      if (placement.region == which && placement.key.index() == group) items.emplace_back(placement.key, placement.position);
    }
    return items;
  }

  using Items = std::vector<std::pair<SidebarItemKey, int>>;

  // Declared after the fixture's members, so db and the clocks exist when it is built.
  SidebarPlacementRepositoryImpl sidebar{db, LocalTaskScope{kScope, kScope}, clocks()};
  std::vector<std::vector<SidebarPlacement>> emitted;
  Subscription subscription;
};

TEST_F(SidebarPlacementRepositoryTest, AFirstMoveSeedsTheDefaultLayout) {
  ASSERT_TRUE(sidebar.movePlacement(system(anytime), 1, SidebarRegion::shown, true));
  // The first move writes the default layout too: three system lists shown and four hidden, with
  // anytime at the index it asked for.
  EXPECT_EQ(region(SidebarRegion::shown, 0), (Items{{system(today), 0}, {system(anytime), 1}, {system(upcoming), 2}}));
  EXPECT_EQ(region(SidebarRegion::hidden, 0),
            (Items{{system(tomorrow), 0}, {system(deadlines), 1}, {system(someday), 2}, {system(logbook), 3}}));
}

TEST_F(SidebarPlacementRepositoryTest, WithoutSeedingAFirstMoveWritesOnlyTheItem) {
  ASSERT_TRUE(sidebar.movePlacement(system(anytime), 1, SidebarRegion::shown, false));
  const auto rows = db.sidebarPlacements().select();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].itemKey, "system:anytime");
  // Only anytime is written, and the requested index 1 is stored as 0, the only slot in its group;
  // the row id is derived from the key and the scope.
  EXPECT_EQ(rows[0].position, 0);
  EXPECT_EQ(rows[0].id, sidebarPlacementId("system:anytime", kScope));
}

TEST_F(SidebarPlacementRepositoryTest, ASmartListMadeBeforeTheFirstMoveDoesNotStopTheSeeding) {
  SmartListRepositoryImpl smartLists(db, LocalTaskScope{kScope, kScope}, clocks());
  ASSERT_TRUE(smartLists.create("s1", "Errands"));

  ASSERT_TRUE(sidebar.movePlacement(system(anytime), 1, SidebarRegion::shown, true));
  EXPECT_EQ(region(SidebarRegion::shown, 0), (Items{{system(today), 0}, {system(anytime), 1}, {system(upcoming), 2}}));
  EXPECT_EQ(region(SidebarRegion::hidden, 0).size(), 4u);
  // The smart list made before the move appears in its own group at 0, beside the seeded system
  // lists.
  EXPECT_EQ(region(SidebarRegion::shown, 1), (Items{{smart("s1"), 0}}));
}

TEST_F(SidebarPlacementRepositoryTest, AMoveRenumbersOnlyItsOwnGroup) {
  addRow("smart:a", SidebarRegion::shown, 0);
  addRow("smart:b", SidebarRegion::shown, 1);
  addRow("smart:c", SidebarRegion::shown, 2);
  addRow("smart:x", SidebarRegion::hidden, 0);
  addRow("smart:y", SidebarRegion::hidden, 1);
  addRow("system:today", SidebarRegion::shown, 7);

  // Index 10 is past the end of the hidden smart group, so the item lands last, at 2.
  ASSERT_TRUE(sidebar.movePlacement(smart("a"), 10, SidebarRegion::hidden, false));
  EXPECT_EQ(region(SidebarRegion::shown, 1), (Items{{smart("b"), 0}, {smart("c"), 1}}));
  EXPECT_EQ(region(SidebarRegion::hidden, 1), (Items{{smart("x"), 0}, {smart("y"), 1}, {smart("a"), 2}}));
  // Shown smart items close the gap left by "a", and the system item at 7 keeps its stored
  // position because it is in another group.
  EXPECT_EQ(db.sidebarPlacements().select("WHERE item_key = 'smart:b'").at(0).position, 0);
  EXPECT_EQ(db.sidebarPlacements().select("WHERE item_key = 'system:today'").at(0).position, 7);
  EXPECT_EQ(db.sidebarPlacements().select("WHERE item_key = 'smart:a'").at(0).id, "row-smart:a");
}

TEST_F(SidebarPlacementRepositoryTest, MovingInPlaceWritesOnlyWhatIsNotDense) {
  addRow("smart:a", SidebarRegion::shown, 0);
  addRow("smart:b", SidebarRegion::shown, 1);
  ASSERT_TRUE(sidebar.movePlacement(smart("b"), 1, SidebarRegion::shown, false));
  // Positions were already dense, so no row's update time changes.
  EXPECT_EQ(db.select("SELECT * FROM sidebar_placements WHERE updated_at <> 'u'").size(), 0u);

  db.execute("UPDATE sidebar_placements SET position = 5 WHERE item_key = 'smart:b'");
  // The stored gap at 5 is rewritten to dense position 1.
  ASSERT_TRUE(sidebar.movePlacement(smart("b"), 1, SidebarRegion::shown, false));
  EXPECT_EQ(db.sidebarPlacements().select("WHERE item_key = 'smart:b'").at(0).position, 1);
}

TEST_F(SidebarPlacementRepositoryTest, StoredGapsAreEmittedDense) {
  addRow("smart:a", SidebarRegion::shown, 0);
  addRow("smart:b", SidebarRegion::shown, 5);
  addRow("smart:c", SidebarRegion::shown, 9);
  // Gaps are closed in the emitted list even though no move rewrote the rows.
  EXPECT_EQ(region(SidebarRegion::shown, 1), (Items{{smart("a"), 0}, {smart("b"), 1}, {smart("c"), 2}}));
}

TEST_F(SidebarPlacementRepositoryTest, RowsNamingNoItemAreNeitherEmittedNorRewritten) {
  addRow("system:inbox", SidebarRegion::shown, 0);
  addRow("system:today", SidebarRegion::shown, 1);
  // The row with an unknown key is left out, so only today is emitted.
  EXPECT_EQ(emitted.back().size(), 1u);
  ASSERT_TRUE(sidebar.movePlacement(system(upcoming), 0, SidebarRegion::shown, false));
  const auto unknown = db.sidebarPlacements().select("WHERE item_key = 'system:inbox'").at(0);
  EXPECT_EQ(unknown.position, 0);
  EXPECT_EQ(unknown.updatedAt, "u");
  // Upcoming, placed at 0, pushes today to 1, while the unknown row keeps its stored position 0
  // and its update time.
  EXPECT_EQ(region(SidebarRegion::shown, 0), (Items{{system(upcoming), 0}, {system(today), 1}}));
}

}  // namespace
}  // namespace velmo::testing
