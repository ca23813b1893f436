/*
 * Tests the smart list repository against the fixture database: creating a list and placing it in
 * the sidebar, creation refusals, icon and colour edits, saving conditions, moving a list to
 * Recently Deleted, and how the list watch handles an unreadable stored document. Tests write rows
 * straight through db to set up odd states, then read columns back with row and placementOf, so
 * the checks cover what was stored and not only what was returned.
 */
#include <gtest/gtest.h>

#include "repositories/repository_fixture.h"
#include "repositories/sidebar_rows.h"
#include "velmo/tasks/repositories/smart_list_repository.h"

namespace velmo::testing {
namespace {

class SmartListRepositoryTest : public RepositoryFixture {
 protected:
  // Uses the item key as the placement row id as well, so each test key is both.
  void addPlacement(const std::string& itemKey, SidebarRegion region, int position) {
    addSidebarRow(db, itemKey, itemKey, region, position);
  }

  std::int64_t placementOf(const std::string& id) {
    // Placements are keyed by "smart:" plus the list id. at(0) throws when the list has no
    // placement row.
    return db.sidebarPlacements().select("WHERE item_key = ?", {"smart:" + id}).at(0).position;
  }

  SmartListRow row(const std::string& id) { return db.smartLists().select("WHERE id = ?", {id}).at(0); }

  // Answers false for any other failure kind, so a storage or not-found failure with the same text
  // never passes.
  static bool isValidation(const TaskFailure& failure, const std::string& message) {
    const auto* validation = std::get_if<TaskValidationFailure>(&failure);
    return validation && validation->message == message;
  }
  static bool isNotFound(const TaskFailure& failure) {
    const auto* notFound = std::get_if<TaskNotFoundFailure>(&failure);
    return notFound && notFound->kind == "Smart List";
  }

  // Shares the fixture's database and clocks, so nowText() matches the timestamps the repository
  // writes.
  SmartListRepositoryImpl lists{db, LocalTaskScope{kScope, kScope}, clocks()};
};

// The first list on an empty sidebar gets position 0. The later list goes one past the highest
// shown smart list: smart:x at 4 gives 5. The hidden smart list at 9 and the shown system item at
// 8 are not counted.
TEST_F(SmartListRepositoryTest, ANewListGoesLastAmongTheShownSmartLists) {
  ASSERT_TRUE(lists.create("first", "First"));
  EXPECT_EQ(placementOf("first"), 0);

  addPlacement("smart:hidden", SidebarRegion::hidden, 9);
  addPlacement("smart:x", SidebarRegion::shown, 4);
  addPlacement("system:today", SidebarRegion::shown, 8);
  const auto created = lists.create("s", "  Errands ");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->title, "Errands");
  EXPECT_EQ(created->conditionsJson, R"({"version":1,"matchMode":"all","conditions":[]})");
  EXPECT_EQ(placementOf("s"), 5);
  EXPECT_EQ(row("s").title, "Errands");
}

// Both inputs are empty here, and the title message wins, so the title is checked before the id.
TEST_F(SmartListRepositoryTest, CreationRefusals) {
  auto emptyBoth = lists.create("", " ");
  ASSERT_FALSE(emptyBoth);
  EXPECT_TRUE(isValidation(emptyBoth.error(), "Enter a Smart List title."));
  auto emptyId = lists.create("", "T");
  ASSERT_FALSE(emptyId);
  EXPECT_TRUE(isValidation(emptyId.error(), "Smart List ID is required."));

  ASSERT_TRUE(lists.create("s", "T"));
  auto duplicate = lists.create("s", "Other");
  ASSERT_FALSE(duplicate);
  // A duplicate id comes back as a storage failure. The first row keeps its title, and no second
  // placement is written.
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(duplicate.error()));
  EXPECT_EQ(row("s").title, "T");
  EXPECT_EQ(db.sidebarPlacements().select().size(), 1u);
}

TEST_F(SmartListRepositoryTest, IconKeysAreCheckedBeforeAnythingIsQueued) {
  ASSERT_TRUE(lists.create("s", "T"));
  // Surrounding spaces are trimmed before the length check, so 64 letters with padding are
  // accepted and stored bare. Sixty-five letters fail, and so does a key that is only spaces.
  EXPECT_TRUE(lists.setIcon("s", " " + std::string(64, 'a') + " "));
  EXPECT_EQ(row("s").iconKey, std::string(64, 'a'));
  for (const std::string& bad : {std::string(65, 'a'), std::string("   ")}) {
    const auto result = lists.setIcon("s", bad);
    ASSERT_FALSE(result);
    EXPECT_TRUE(isValidation(result.error(), "Choose a valid icon."));
  }
}

TEST_F(SmartListRepositoryTest, IconColourIsSetClearedAndReadLeniently) {
  ASSERT_TRUE(lists.create("s", "T"));
  ASSERT_TRUE(lists.setIconColor("s", IconColor::olive));
  EXPECT_EQ(row("s").iconColor, "olive");
  // nullopt clears the column instead of writing a default colour.
  ASSERT_TRUE(lists.setIconColor("s", std::nullopt));
  EXPECT_EQ(row("s").iconColor, std::nullopt);

  // A stored colour name the enum doesn't know is read as no colour rather than as an error.
  db.execute("UPDATE smart_lists SET icon_color = 'ultraviolet'");
  std::optional<SmartList> seen;
  // seen is checked right after subscribing, so the watch delivers its current value during
  // subscribe.
  auto watch = lists.watchList("s").subscribe([&](const std::optional<SmartList>& list) { seen = list; });
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->iconColor, std::nullopt);
}

TEST_F(SmartListRepositoryTest, IncompleteConditionsAreRefused) {
  ASSERT_TRUE(lists.create("s", "T"));
  // A title-or-notes condition left with default fields counts as incomplete. An empty condition
  // list is accepted and stores only the match mode.
  const auto refused = lists.saveConditions("s", {SmartListTitleOrNotesCondition{}}, SmartListMatchMode::any);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(isValidation(refused.error(), "Complete every Smart List condition before saving."));
  ASSERT_TRUE(lists.saveConditions("s", {}, SmartListMatchMode::any));
  EXPECT_EQ(row("s").conditionsJson, R"({"version":1,"matchMode":"any","conditions":[]})");
}

TEST_F(SmartListRepositoryTest, AListInRecentlyDeletedCannotBeChangedOrDeletedAgain) {
  ASSERT_TRUE(lists.create("s", "T"));
  const auto receipt = lists.deleteList("s");
  ASSERT_TRUE(receipt);
  ASSERT_EQ(receipt->items.size(), 1u);
  EXPECT_EQ(receipt->items[0].key(), "smartList:s");
  EXPECT_EQ(receipt->items[0].deletedAt, nowText());
  EXPECT_EQ(row("s").trashGroupId, receipt->trashGroupId);
  // Deleting keeps the sidebar placement, so a restore can put the list back where it was.
  EXPECT_EQ(placementOf("s"), 0) << "the placement stays for a restore";

  // Once a list is in Recently Deleted, edits and a second delete answer not-found, and the trash
  // group from the first delete is left unchanged.
  const auto renamed = lists.rename("s", "New");
  ASSERT_FALSE(renamed);
  EXPECT_TRUE(isNotFound(renamed.error()));
  const auto again = lists.deleteList("s");
  ASSERT_FALSE(again);
  EXPECT_TRUE(isNotFound(again.error()));
  EXPECT_EQ(row("s").trashGroupId, receipt->trashGroupId);
}

TEST_F(SmartListRepositoryTest, AnUnreadableDocumentIsAnErrorEventAndTheWatchRecovers) {
  ASSERT_TRUE(lists.create("a", "A"));
  std::vector<std::vector<SmartList>> emitted;
  int errors = 0;
  auto watch = lists.watchLists().subscribe([&](const std::vector<SmartList>& all) { emitted.push_back(all); },
                                            [&](std::exception_ptr) { ++errors; });
  // A version-2 document reaches the error callback instead of emitting.
  db.execute(R"(UPDATE smart_lists SET conditions_json = '{"version":2,"conditions":[]}')");
  EXPECT_EQ(errors, 1);
  db.execute(R"(UPDATE smart_lists SET conditions_json = '{"version":1,"matchMode":"any","conditions":[]}')");
  // Two emissions: the initial one at subscribe and the one after the document became readable
  // again. The watch stays subscribed after the error.
  ASSERT_EQ(emitted.size(), 2u);
  EXPECT_EQ(emitted.back().at(0).matchMode, SmartListMatchMode::any);
}

}  // namespace
}  // namespace velmo::testing
