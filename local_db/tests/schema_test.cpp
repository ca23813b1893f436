/*
 * Checks the schema that a new database gets: sqlite_master must hold every entity of
 * allSchemaEntities in the same creation order, with the expected table, index and unique-index
 * counts. It also checks the exact text of chosen index statements, and that each unique index
 * refuses a duplicate key while accepting a different one.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

class SchemaTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();
};

TEST_F(SchemaTest, NewFileHoldsExactlyTheSchemaEntitiesInTheirOrder) {
  std::vector<std::string> expected;
  for (const SchemaEntity* entity : db->allSchemaEntities()) expected.emplace_back(entity->sqlName());
  // 99 entities: the 20 tables and 79 indexes counted below.
  ASSERT_EQ(expected.size(), 99u);

  // sqlite_master keeps creation order; primary keys add SQLite's own indexes.
  std::vector<std::string> created;
  int tables = 0;
  int indexes = 0;
  // The escaped underscore makes the pattern match the literal "sqlite_" prefix, leaving out
  // SQLite's own entities.
  for (const auto& row : db->select("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' "
                                    "ESCAPE '\\' ORDER BY rowid")) {
    created.push_back(row.text("name"));
    // Each comparison adds 1 when true and 0 when false.
    tables += row.text("type") == "table";
    indexes += row.text("type") == "index";
  }
  EXPECT_EQ(created, expected);
  EXPECT_EQ(tables, 20);
  EXPECT_EQ(indexes, 79);
  EXPECT_EQ(db->select("PRAGMA user_version")[0][0].integer(), 38);

  int unique = 0;
  for (const Index* index : db->indexes().all()) unique += index->isUnique();
  // Six unique indexes, one for each case in the duplicate-key test.
  EXPECT_EQ(unique, 6);
}

TEST_F(SchemaTest, IndexStatementsAreExact) {
  EXPECT_EQ(db->indexes().tasksAccessScopeId.createStatement(),
            "CREATE INDEX tasks_access_scope_id ON tasks (access_scope_id)");
  EXPECT_EQ(db->indexes().smartListTaskOrdersSmartListIdTaskIdUnique.createStatement(),
            "CREATE UNIQUE INDEX smart_list_task_orders_smart_list_id_task_id_unique ON smart_list_task_orders "
            "(smart_list_id, task_id)");
  // Named after a column it no longer covers.
  const auto covered = db->select("SELECT name FROM pragma_index_info('task_attachments_checksum')");
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_EQ(covered[0].text("name"), "task_id");
}

// Each unique index refuses a second row with its key and accepts one that
// differs in a key column. The statements take the row id and that column.
TEST_F(SchemaTest, UniqueIndexesRefuseDuplicateKeys) {
  struct Case {
    const char* index;
    const char* insert;
    const char* key;
    const char* otherKey;
  };
  const Case cases[] = {
      {"task_tags_task_id_tag_id_unique",
       "INSERT INTO task_tags (id, task_id, tag_id, user_id, created_at, updated_at) VALUES (?, 't1', ?, 'u', 'c', "
       "'c')",
       "g1", "g2"},
      {"project_tags_project_id_tag_id_unique",
       "INSERT INTO project_tags (id, project_id, tag_id, user_id, created_at, updated_at) "
       "VALUES (?, 'p1', ?, 'u', 'c', 'c')",
       "g1", "g2"},
      {"area_tags_area_id_tag_id_unique",
       "INSERT INTO area_tags (id, area_id, tag_id, user_id, created_at, updated_at) VALUES (?, 'a1', ?, 'u', 'c', "
       "'c')",
       "g1", "g2"},
      {"recurrence_occurrences_rule_date",
       "INSERT INTO recurrence_occurrences (id, access_scope_id, user_id, recurrence_rule_id, task_id, occurrence_on, "
       "status, handled_at, created_at, updated_at) VALUES (?, 'u', 'u', 'r1', 't1', ?, 'completed', 'h', 'c', 'c')",
       "2026-01-05", "2026-01-06"},
      {"sidebar_placements_user_item_unique",
       "INSERT INTO sidebar_placements (id, user_id, item_key, region, position, created_at, updated_at) "
       "VALUES (?, ?, 'system:today', 'shown', 0, 'c', 'c')",
       "user-1", "user-2"},
      {"smart_list_task_orders_smart_list_id_task_id_unique",
       "INSERT INTO smart_list_task_orders (id, user_id, smart_list_id, task_id, sort_key, created_at, updated_at) "
       "VALUES (?, 'u', 's1', ?, '5', 'c', 'c')",
       "t1", "t2"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.index);
    // The first row with the key is accepted; the second with the same key must fail.
    db->execute(test.insert, {"row-1", test.key});
    try {
      db->execute(test.insert, {"row-2", test.key});
      ADD_FAILURE() << "a duplicate key was accepted";
    } catch (const SqliteError& error) {
      // The extended result code tells a unique-constraint failure apart from other constraint
      // failures.
      EXPECT_EQ(error.code(), SQLITE_CONSTRAINT_UNIQUE);
      EXPECT_NE(std::string(error.what()).find("UNIQUE"), std::string::npos) << error.what();
    }
    // A third row that differs only in the key column must be accepted, so the index constrains
    // that column.
    EXPECT_NO_THROW(db->execute(test.insert, {"row-3", test.otherKey}));
  }
}

}  // namespace
}  // namespace velmo
