/*
 * Tests the trash-row helpers that act directly on the database. stampTrashGroup marks listed
 * items into a group, readTrashGroupItems reads a group back, and trashTableFor(kind).restore
 * undoes one table's part of a group. trashItemsAreActive, trashItemsMatchFingerprints and
 * sameTrashItems compare items with rows or with each other. Every helper takes a LocalTaskScope,
 * and rows outside it are neither stamped nor read. StatementCounter shows when a helper skips the
 * database entirely.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"
#include "velmo/tasks/repositories/trash_rows.h"

namespace velmo {
namespace {

using testing::kScope;
using testing::RepositoryFixture;
using testing::StatementCounter;

// Builds a TrashItem, leaving deletedAt and fingerprint empty by default.
TrashItem item(TrashItemKind kind, std::string id, std::optional<std::string> deletedAt = std::nullopt,
               std::optional<std::string> fingerprint = std::nullopt) {
  return {kind, std::move(id), std::move(deletedAt), std::move(fingerprint)};
}

class TrashRowsTest : public RepositoryFixture {
 protected:
  const LocalTaskScope scope{kScope, kScope};

  // Inserts a bare row into one of three tables; any other table name inserts nothing.
  void addRow(const std::string& table, const std::string& id, const std::string& scopeValue = kScope) {
    if (table == "smart_lists") {
      db.execute("INSERT INTO smart_lists (id, user_id, title, conditions_json, created_at, updated_at) "
                 "VALUES (?, ?, 't', '{}', 'c', 'u')",
                 {id, scopeValue});
    } else if (table == "project_sections") {
      // Sections all hang off project p, so tests add that project first.
      db.execute("INSERT INTO project_sections (id, access_scope_id, user_id, project_id, title, status, sort_key, "
                 "created_at, updated_at) VALUES (?, ?, ?, 'p', 't', 'active', '1', 'c', 'u')",
                 {id, scopeValue, scopeValue});
    } else if (table == "areas") {
      db.execute("INSERT INTO areas (id, access_scope_id, user_id, title, status, sort_key, created_at, updated_at) "
                 "VALUES (?, ?, ?, 't', 'active', '1', 'c', 'u')",
                 {id, scopeValue, scopeValue});
    }
  }

  std::string fingerprintOf(const std::string& taskId) { return taskRowFingerprint(*repository.readTaskRow(taskId)); }
};

TEST_F(TrashRowsTest, AGroupReadsBackTasksFirstThenTheOtherTablesInOrder) {
  addProject("p");
  addRow("project_sections", "s1");
  addRow("project_sections", "s2");
  for (const char* id : {"t1", "t2", "t3", "t4", "t5"}) addTask(taskRow(id));
  std::vector<TrashItem> items{item(TrashItemKind::projectSection, "s1"), item(TrashItemKind::project, "p"),
                               item(TrashItemKind::projectSection, "s2")};
  for (const char* id : {"t1", "t2", "t3", "t4", "t5"}) items.push_back(item(TrashItemKind::task, id));

  // Items are given in mixed order, with sections around the project and tasks last.
  db.transaction([&] { stampTrashGroup(db, scope, "2026-01-05T09:00:00.000Z", "g", items, "2026-01-05T09:00:00.000Z"); });

  const auto group = readTrashGroupItems(db, scope, "g");
  // Read back, the five tasks come first, then the project, then the two sections.
  ASSERT_EQ(group.size(), 8u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(group[i].kind, TrashItemKind::task);
  EXPECT_EQ(group[5].key(), "project:p");
  EXPECT_EQ(group[6].kind, TrashItemKind::projectSection);
  EXPECT_EQ(group[7].kind, TrashItemKind::projectSection);
  for (const auto& read : group) {
    EXPECT_EQ(read.deletedAt, "2026-01-05T09:00:00.000Z");
    // The deletion time is read back, but no fingerprint is.
    EXPECT_FALSE(read.fingerprint);
  }
  EXPECT_TRUE(readTrashGroupItems(db, scope, "unknown").empty());
  // Stamped rows are no longer active.
  EXPECT_FALSE(trashItemsAreActive(db, scope, items));

  // Restoring only the task table clears the group and deletion columns of its tasks and sets
  // updatedAt to the given text.
  trashTableFor(TrashItemKind::task).restore(db, scope, "g", "later");
  const auto row = repository.readTaskRow("t1");
  EXPECT_FALSE(row->deletedAt);
  EXPECT_FALSE(row->trashGroupId);
  EXPECT_EQ(row->updatedAt, "later");
  EXPECT_EQ(readTrashGroupItems(db, scope, "g").size(), 3u);  // the project and its sections are still in it
}

TEST_F(TrashRowsTest, SmartListsAreConfinedByUserAndOtherAccountsAreLeftAlone) {
  addRow("smart_lists", "mine");
  db.execute("INSERT INTO smart_lists (id, user_id, title, conditions_json, created_at, updated_at) "
             "VALUES ('theirs', 'other', 't', '{}', 'c', 'u')");
  addRow("areas", "a-other", "other");
  const std::vector<TrashItem> items{item(TrashItemKind::smartList, "mine"), item(TrashItemKind::smartList, "theirs"),
                                     item(TrashItemKind::area, "a-other")};
  // Only "mine" matches both the user and the scope. "theirs" belongs to another user and a-other
  // lies outside the scope, so both keep a null group.
  stampTrashGroup(db, scope, "d", "g", items, "d");
  EXPECT_EQ(readTrashGroupItems(db, scope, "g"), (std::vector<TrashItem>{item(TrashItemKind::smartList, "mine", "d")}));
  EXPECT_EQ(db.select("SELECT 1 FROM smart_lists WHERE id = 'theirs' AND trash_group_id IS NULL").size(), 1u);
  EXPECT_EQ(db.select("SELECT 1 FROM areas WHERE trash_group_id IS NULL").size(), 1u);

  trashTableFor(TrashItemKind::smartList).restore(db, scope, "g", "r");
  EXPECT_TRUE(readTrashGroupItems(db, scope, "g").empty());
}

TEST_F(TrashRowsTest, StampingTouchesOnlyTablesWithItems) {
  addTask(taskRow("t1"));
  addRow("areas", "a");
  {
    StatementCounter counter(db);
    // An empty item list issues no statement at all.
    stampTrashGroup(db, scope, "d", "g", {}, "d");
    EXPECT_EQ(counter.statements(), 0);
  }
  StatementCounter counter(db);
  // One task and one area give one statement each.
  stampTrashGroup(db, scope, "d", "g", {item(TrashItemKind::task, "t1"), item(TrashItemKind::area, "a")}, "d");
  EXPECT_EQ(counter.statements(), 2);
}

TEST_F(TrashRowsTest, ActivityNeedsEveryRowOnceAndUntouched) {
  addTask(taskRow("a"));
  auto halfDeleted = taskRow("half");
  halfDeleted.deletedAt = std::optional<std::string>("d");
  addTask(halfDeleted);
  struct Case {
    const char* name;
    std::vector<TrashItem> items;
    bool active;
  };
  // An empty list counts as active. A repeated item, a row with deleted_at but no group, or a
  // missing row each makes the list inactive.
  const Case cases[] = {
      {"empty list", {}, true},
      {"one active task", {item(TrashItemKind::task, "a")}, true},
      {"the same task twice", {item(TrashItemKind::task, "a"), item(TrashItemKind::task, "a")}, false},
      {"deleted_at without a group", {item(TrashItemKind::task, "half")}, false},
      {"missing row", {item(TrashItemKind::task, "a"), item(TrashItemKind::area, "gone")}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(trashItemsAreActive(db, scope, c.items), c.active) << c.name;
}

TEST_F(TrashRowsTest, FingerprintFollowsTheRowsOwnColumnsOnly) {
  addTask(taskRow("t1"));
  addTag("tag", "Tag");
  const std::string created = fingerprintOf("t1");

  // Stamping and restoring rewrite the trash columns, and restoring also sets updatedAt, yet the
  // fingerprint stays the same. Linking a tag, which writes another table, leaves it unchanged
  // too, while a title edit changes it.
  stampTrashGroup(db, scope, "d", "g", {item(TrashItemKind::task, "t1")}, "d");
  EXPECT_EQ(fingerprintOf("t1"), created);
  trashTableFor(TrashItemKind::task).restore(db, scope, "g", "r");
  EXPECT_EQ(fingerprintOf("t1"), created);
  linkTag("t1", "tag");
  EXPECT_EQ(fingerprintOf("t1"), created);
  db.execute("UPDATE tasks SET title = 'Renamed'");
  EXPECT_NE(fingerprintOf("t1"), created);
}

TEST_F(TrashRowsTest, FingerprintChecksReadOnlyWhenAnItemCarriesOne) {
  addTask(taskRow("t1"));
  const auto print = fingerprintOf("t1");
  {
    StatementCounter counter(db);
    // An item without a fingerprint needs no read, so even a missing row passes with no statement.
    EXPECT_TRUE(trashItemsMatchFingerprints(db, scope, {item(TrashItemKind::task, "gone")}));
    EXPECT_EQ(counter.statements(), 0);
  }
  EXPECT_TRUE(trashItemsMatchFingerprints(db, scope, {item(TrashItemKind::task, "t1", std::nullopt, print)}));
  db.execute("UPDATE tasks SET notes = 'n'");
  // Editing notes or deleting the row makes a carried fingerprint fail.
  EXPECT_FALSE(trashItemsMatchFingerprints(db, scope, {item(TrashItemKind::task, "t1", std::nullopt, print)}));
  db.execute("DELETE FROM tasks");
  EXPECT_FALSE(trashItemsMatchFingerprints(db, scope, {item(TrashItemKind::task, "t1", std::nullopt, print)}));
}

TEST_F(TrashRowsTest, SameItemsMatchByKeyAndDeletionText) {
  const std::vector<TrashItem> receipt{item(TrashItemKind::task, "a", "d"), item(TrashItemKind::project, "a", "d")};
  struct Case {
    const char* name;
    std::vector<TrashItem> current;
    bool same;
  };
  const Case cases[] = {
      {"another order", {item(TrashItemKind::project, "a", "d"), item(TrashItemKind::task, "a", "d")}, true},
      {"lost a row", {item(TrashItemKind::task, "a", "d")}, false},
      {"gained a row",
       {item(TrashItemKind::task, "a", "d"), item(TrashItemKind::project, "a", "d"), item(TrashItemKind::area, "b", "d")},
       false},
      {"other deletion text", {item(TrashItemKind::task, "a", "d"), item(TrashItemKind::project, "a", "e")}, false},
      {"other kind, same id", {item(TrashItemKind::task, "a", "d"), item(TrashItemKind::area, "a", "d")}, false},
  };
  // Items compare as sets keyed by kind and id, with deletedAt compared too. Order does not
  // matter, but a lost or extra row, another deletion text or a different kind with the same id
  // breaks the match.
  for (const auto& c : cases) EXPECT_EQ(sameTrashItems(c.current, receipt), c.same) << c.name;
}

}  // namespace
}  // namespace velmo
