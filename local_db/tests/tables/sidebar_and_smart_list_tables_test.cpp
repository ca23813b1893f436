/*
 * Checks the smart list, sidebar placement and smart-list task order tables on a fresh in-memory
 * database. It covers the smart list's default conditions document, partial updates that leave
 * unset columns alone, strict decoding of the placement region, and the declared but lenient
 * references of task order rows. Each test builds rows through insert companions and reads them
 * back through the typed select or raw SQL.
 */
#include <gtest/gtest.h>

#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

constexpr const char* kCreated = "2026-01-05T00:00:00.000Z";

// Every placement built here is hidden at position 3; callers choose only the id, user and item
// key.
SidebarPlacementsCompanion newPlacement(std::string id, std::string userId, std::string itemKey) {
  return SidebarPlacementsCompanion::insert({.id = std::move(id),
                                             .userId = std::move(userId),
                                             .itemKey = std::move(itemKey),
                                             .region = SidebarRegion::hidden,
                                             .position = 3,
                                             .createdAt = kCreated,
                                             .updatedAt = kCreated});
}

class SidebarAndSmartListTablesTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();
};

TEST_F(SidebarAndSmartListTablesTest, SmartListWithoutConditionsGetsTheEmptyDocument) {
  // conditionsJson is not given, so the stored default is the versioned empty document checked
  // below.
  db->smartLists().insert(SmartListsCompanion::insert(
      {.id = "s1", .userId = "user-1", .title = "Errands", .createdAt = kCreated, .updatedAt = kCreated}));
  const SmartListRow list = db->smartLists().select()[0];
  EXPECT_EQ(list.conditionsJson, R"({"version":1,"matchMode":"all","conditions":[]})");
  EXPECT_EQ(list.iconKey, std::nullopt);
  EXPECT_EQ(list.trashGroupId, std::nullopt);

  // A copy with changes: the storage adds updated_at to a caller's change record.
  SmartListsCompanion change;
  change.title = "Shopping";
  // The update companion carries only title and updatedAt, so createdAt and the other columns stay
  // as they were; the "id = ?" clause binds "s1" as its argument.
  SmartListsCompanion stamped = change;
  stamped.updatedAt = "2026-01-06T00:00:00.000Z";
  db->smartLists().update(stamped, "id = ?", {"s1"});
  const SmartListRow renamed = db->smartLists().select()[0];
  EXPECT_EQ(renamed.title, "Shopping");
  EXPECT_EQ(renamed.updatedAt, "2026-01-06T00:00:00.000Z");
  EXPECT_EQ(renamed.createdAt, kCreated);
}

TEST_F(SidebarAndSmartListTablesTest, PlacementRegionIsStrict) {
  db->sidebarPlacements().insert(newPlacement("p1", "user-1", "system:today"));
  const SidebarPlacementRow read = db->sidebarPlacements().select()[0];
  EXPECT_EQ(read.region, SidebarRegion::hidden);
  EXPECT_EQ(db->select("SELECT region FROM sidebar_placements")[0].text("region"), "hidden");

  // A copied row compares equal and hashes the same, so rows can serve as keys in hashed
  // containers.
  SidebarPlacementRow same = read;
  EXPECT_EQ(same, read);
  EXPECT_EQ(std::hash<SidebarPlacementRow>{}(same), std::hash<SidebarPlacementRow>{}(read));

  // 'middle' is not a region text; the reader throws a StateError whose message names the raw
  // value.
  db->execute("UPDATE sidebar_placements SET region = 'middle'");
  try {
    db->sidebarPlacements().select();
    FAIL() << "the placement was read";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "Unsupported Sidebar region: middle");
  }
}

TEST_F(SidebarAndSmartListTablesTest, TaskOrderDeclaresItsListAndTask) {
  // "table" and "from" are quoted because they are SQL keywords; ordering by "from" puts
  // smart_list_id before task_id, which fixes the expected order of the two references.
  const auto references =
      db->select("SELECT \"table\", \"from\" FROM pragma_foreign_key_list('smart_list_task_orders') ORDER BY \"from\"");
  ASSERT_EQ(references.size(), 2u);
  EXPECT_EQ(references[0].text("table"), "smart_lists");
  EXPECT_EQ(references[1].text("table"), "tasks");
  // Rows may arrive before the list and the task they name.
  db->smartListTaskOrders().insert(SmartListTaskOrdersCompanion::insert({.id = "o1",
                                                                         .userId = "user-1",
                                                                         .smartListId = "s-later",
                                                                         .taskId = "t-later",
                                                                         .sortKey = "5",
                                                                         .createdAt = kCreated,
                                                                         .updatedAt = kCreated}));
  // The insert succeeds even though no smart list or task has these ids.
  EXPECT_EQ(db->smartListTaskOrders().select().size(), 1u);
}

}  // namespace
}  // namespace velmo
