/*
 * Tests the generated table layer against an in-memory database. It checks the schema as declared
 * and how companion records with absent or present fields pass through the integrity check,
 * insert, update and upsert. It also covers reading rows back, with or without a column prefix,
 * and the ways a read fails. Row and companion records are checked for equality, hashing,
 * printing, column maps and JSON, and an alias for qualified column names. Each test gets a fresh
 * database, and the fixture's table references point into it.
 */
#include <gtest/gtest.h>

#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

using testing::newChecklistItem;
using testing::newTask;

// Members are initialised in declaration order, so db exists before tasks and items bind to the
// tables it owns. The references stay valid while the fixture holds db.
class TableLayerTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();
  TasksTable& tasks = db->tasks();
  TaskChecklistItemsTable& items = db->taskChecklistItems();
};

TEST_F(TableLayerTest, CreatesColumnsAsDeclared) {
  const auto columns = db->select("SELECT name, type, \"notnull\", pk FROM pragma_table_info('task_checklist_items')");
  ASSERT_EQ(columns.size(), 10u);
  EXPECT_EQ(columns[3].text("name"), "task_id");
  EXPECT_EQ(columns[3].integer("notnull"), 1);
  EXPECT_EQ(columns[5].text("name"), "completed_at");
  EXPECT_EQ(columns[5].integer("notnull"), 0);
  EXPECT_EQ(columns[0].integer("pk"), 1);

  const auto references = db->select("SELECT \"table\", \"from\" FROM pragma_foreign_key_list('task_checklist_items')");
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(references[0].text("table"), "tasks");
  EXPECT_EQ(references[0].text("from"), "task_id");
  EXPECT_EQ(tasks.columnNames().size(), 26u);
}

// The typed row gives back the enum values. The raw column holds the stored text "evening", not
// toString's "TaskWhenSlot.evening".
TEST_F(TableLayerTest, WrittenRowsReadBackWithTheirEnums) {
  auto task = newTask("t1");
  task.whenKind = TaskWhenKind::date;
  task.whenOn = std::optional<std::string>("2026-01-06");
  task.whenSlot = TaskWhenSlot::evening;
  tasks.insert(task);

  const auto rows = tasks.select("WHERE id = ?", {"t1"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].status, TaskStatus::active);
  EXPECT_EQ(rows[0].whenKind, TaskWhenKind::date);
  EXPECT_EQ(rows[0].whenOn, "2026-01-06");
  EXPECT_EQ(rows[0].whenSlot, TaskWhenSlot::evening);
  EXPECT_EQ(rows[0].notes, std::nullopt);
  EXPECT_EQ(db->select("SELECT when_slot FROM tasks")[0].text("when_slot"), "evening");
}

// The check reports field names, not column names, and lists them in declaration order, so title
// comes before sortKey. With isInserting false the same record passes, because an update leaves
// absent fields untouched. insert runs the check first and throws with the same failures, so no
// row is written.
TEST_F(TableLayerTest, InsertReportsEveryMissingRequiredValueInDeclarationOrder) {
  TasksCompanion partial = newTask("t1");
  partial.title = Value<std::string>::absent();
  partial.sortKey = Value<std::string>::absent();

  const auto failures = tasks.validateIntegrity(partial, /*isInserting=*/true);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0], (IntegrityFailure{"title", IntegrityProblem::requiredValueMissing}));
  EXPECT_EQ(failures[1], (IntegrityFailure{"sortKey", IntegrityProblem::requiredValueMissing}));
  EXPECT_TRUE(tasks.validateIntegrity(partial, /*isInserting=*/false).empty());

  try {
    tasks.insert(partial);
    FAIL() << "the insert went through";
  } catch (const InvalidDataError& error) {
    EXPECT_EQ(error.failures(), failures);
    EXPECT_NE(std::string(error.what()).find("sortKey: a required value is missing"), std::string::npos);
  }
  EXPECT_TRUE(tasks.select().empty());
}

// The static_asserts show that a present null can only be built for a nullable field's Value.
// Assigning nullopt to completedAt makes it present, and that is enough for an update. For an
// insert, every other required field is still absent, which gives eight failures.
TEST_F(TableLayerTest, NullCanBePresentOnlyInNullableColumns) {
  // A present null in a non-nullable column cannot even be written down.
  static_assert(!std::is_constructible_v<decltype(TasksCompanion{}.title), std::nullopt_t>);
  static_assert(std::is_constructible_v<decltype(TasksCompanion{}.notes), std::nullopt_t>);

  TaskChecklistItemsCompanion nulled;
  nulled.completedAt = std::nullopt;
  EXPECT_TRUE(nulled.completedAt.present());
  EXPECT_TRUE(items.validateIntegrity(nulled, /*isInserting=*/false).empty());
  EXPECT_EQ(items.validateIntegrity(nulled, /*isInserting=*/true).size(), 8u);
}

// The integrity check does not look at the converter-backed whenSlot, so the record passes.
// SQLite's NOT NULL then refuses the insert and the error surfaces as SqliteError.
TEST_F(TableLayerTest, ConverterColumnsAreLeftToSqlite) {
  TasksCompanion record = newTask("t1");
  record.whenSlot = Value<TaskWhenSlot>::absent();
  EXPECT_TRUE(tasks.validateIntegrity(record, true).empty());
  EXPECT_THROW(tasks.insert(record), SqliteError);
}

// Only title and notes are present in change. The present null clears notes, and the absent
// sortKey keeps newTask's "5". The return value counts the rows changed.
TEST_F(TableLayerTest, UpdateChangesOnlyPresentColumnsAndPresentNullClears) {
  auto record = newTask("t1");
  record.notes = std::optional<std::string>("first");
  tasks.insert(record);

  TasksCompanion change;
  change.title = "Pay the rent";
  change.notes = Value<std::optional<std::string>>(std::nullopt);
  EXPECT_EQ(tasks.update(change, "id = ?", {"t1"}), 1);

  const auto row = tasks.select()[0];
  EXPECT_EQ(row.title, "Pay the rent");
  EXPECT_EQ(row.notes, std::nullopt);
  EXPECT_EQ(row.sortKey, "5");
}

// The second insert has the same id, so it merges into the existing row: the title becomes "new"
// and the row count stays at one.
TEST_F(TableLayerTest, InsertOnConflictUpdateMergesIntoTheExistingRow) {
  tasks.insert(newTask("t1", "old"));
  tasks.insertOnConflictUpdate(newTask("t1", "new"));
  const auto rows = tasks.select();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "new");
}

// With prefix "t" the mapper reads each "t.<column>" and ignores the bare title column. Without a
// prefix it looks for a plain id column, which this row lacks, so it throws.
TEST_F(TableLayerTest, MapReadsUnderThePrefix) {
  tasks.insert(newTask("t1", "Prefixed"));
  const auto joined = db->select("SELECT t.id AS \"t.id\", t.access_scope_id AS \"t.access_scope_id\", "
                                 "t.user_id AS \"t.user_id\", t.title AS \"t.title\", t.notes AS \"t.notes\", "
                                 "t.status AS \"t.status\", t.completed_at AS \"t.completed_at\", "
                                 "t.canceled_at AS \"t.canceled_at\", t.archived_at AS \"t.archived_at\", "
                                 "t.home_type AS \"t.home_type\", t.area_id AS \"t.area_id\", "
                                 "t.project_id AS \"t.project_id\", t.section_id AS \"t.section_id\", "
                                 "t.when_kind AS \"t.when_kind\", t.when_on AS \"t.when_on\", "
                                 "t.when_slot AS \"t.when_slot\", t.deadline_on AS \"t.deadline_on\", "
                                 "t.reminder_time AS \"t.reminder_time\", t.today_sort_key AS \"t.today_sort_key\", "
                                 "t.sort_key AS \"t.sort_key\", t.recurrence_rule_id AS \"t.recurrence_rule_id\", "
                                 "t.recurrence_instance_on AS \"t.recurrence_instance_on\", "
                                 "t.created_at AS \"t.created_at\", t.updated_at AS \"t.updated_at\", "
                                 "t.deleted_at AS \"t.deleted_at\", t.trash_group_id AS \"t.trash_group_id\", "
                                 "'not this' AS title FROM tasks t");
  EXPECT_EQ(tasks.map(joined[0], "t").title, "Prefixed");
  EXPECT_THROW(tasks.map(joined[0]), StateError);  // no unprefixed id
}

// A bad text in any row fails the whole select with the converter's message; no rows come back.
// The raw row later lacks most columns and has a NULL access_scope_id, so map throws StateError
// rather than returning a partial record.
TEST_F(TableLayerTest, UnreadableRowsFailTheRead) {
  tasks.insert(newTask("t1"));
  db->execute("UPDATE tasks SET status = 'Active'");
  try {
    tasks.select();
    FAIL() << "the row was read";
  } catch (const StateError& error) {
    EXPECT_EQ(std::string(error.what()), "Unsupported Task status: Active");
  }
  db->execute("UPDATE tasks SET status = 'active', when_kind = ''");
  EXPECT_THROW(tasks.select(), StateError);

  db->execute("INSERT INTO task_checklist_items (id, access_scope_id, user_id, task_id, title, sort_key, created_at, "
              "updated_at) VALUES ('c1', 'u', 'u', 't1', 'x', '1', 'c', 'u')");
  const auto raw = db->select("SELECT id, NULL AS access_scope_id FROM task_checklist_items");
  EXPECT_THROW(items.map(raw[0]), StateError);
}

TEST_F(TableLayerTest, ReferencesAreDeclaredButNotEnforced) {
  items.insert(newChecklistItem("c1", "no-such-task"));
  db->transaction([&] {
    items.insert(newChecklistItem("c2", "t-later"));
    tasks.insert(newTask("t-later"));
  });
  EXPECT_EQ(items.select().size(), 2u);
  EXPECT_EQ(db->select("PRAGMA foreign_keys")[0][0].integer(), 0);
}

// Equality and hashing take in every field, so changing deletedAt alone breaks equality. toString
// prints fields in declaration order and shows null as "null". toColumns leaves out completedAt
// and deletedAt because they are null, which leaves 8 entries ending at updated_at.
TEST_F(TableLayerTest, RowRecordsCompareHashAndPrintByEveryField) {
  items.insert(newChecklistItem("c1", "t1"));
  const TaskChecklistItem a = items.select()[0];
  TaskChecklistItem b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<TaskChecklistItem>{}(a), std::hash<TaskChecklistItem>{}(b));
  b.deletedAt = "2026-01-06T00:00:00.000Z";
  EXPECT_NE(a, b);

  EXPECT_EQ(toString(a),
            "TaskChecklistItem(id: c1, accessScopeId: user-1, userId: user-1, taskId: t1, title: Milk, "
            "completedAt: null, sortKey: 5, createdAt: 2026-01-05T00:00:00.000Z, "
            "updatedAt: 2026-01-05T00:00:00.000Z, deletedAt: null)");
  // Null fields are left out of the column map.
  const ColumnMap columns = toColumns(a);
  EXPECT_EQ(columns.size(), 8u);
  EXPECT_EQ(columns.back().first, "updated_at");
}

// A companion prints every field, rowid included, as Value.absent() or Value(x); a present null
// prints as Value(null). Its column map holds only the present fields, here title and then
// completedAt as a null value. JSON keeps fields in declaration order rather than sorted order (id
// first, updatedAt before trashGroupId). Enums appear as toString text and null as JSON null. The
// key-by-key walk finds exactly the two fields that were changed.
TEST_F(TableLayerTest, ChangeRecordsPrintPresenceAndJsonKeepsEnumValues) {
  TaskChecklistItemsCompanion change;
  change.title = "Eggs";
  change.completedAt = Value<std::optional<std::string>>(std::nullopt);
  EXPECT_EQ(toString(change),
            "TaskChecklistItemsCompanion(id: Value.absent(), accessScopeId: Value.absent(), userId: Value.absent(), "
            "taskId: Value.absent(), title: Value(Eggs), completedAt: Value(null), sortKey: Value.absent(), "
            "createdAt: Value.absent(), updatedAt: Value.absent(), deletedAt: Value.absent(), rowid: Value.absent())");
  const ColumnMap columns = toColumns(change);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_TRUE(columns[1].second.isNull());

  tasks.insert(newTask("t1"));
  TaskRow first = tasks.select()[0];
  TaskRow second = first;
  second.updatedAt = "later";
  second.trashGroupId = "group";
  const auto a = toJson(first);
  const auto b = toJson(second);
  EXPECT_EQ(a["status"], "TaskStatus.active");
  EXPECT_EQ(a["notes"], nullptr);
  EXPECT_EQ(a.begin().key(), "id");
  std::vector<std::string> differing;
  for (const auto& [key, value] : a.items()) {
    if (b[key] != value) differing.push_back(key);
  }
  EXPECT_EQ(differing, (std::vector<std::string>{"updatedAt", "trashGroupId"}));
}

// createAlias returns a copy whose columns qualify with the alias. Both parts are quoted, and the
// original table still qualifies with "tasks".
TEST_F(TableLayerTest, AliasQualifiesColumns) {
  const TasksTable excluded = tasks.createAlias("excluded");
  EXPECT_EQ(excluded.aliasedName(), "excluded");
  EXPECT_EQ(excluded.title.qualifiedName(), "\"excluded\".\"title\"");
  EXPECT_EQ(tasks.title.qualifiedName(), "\"tasks\".\"title\"");
}

}  // namespace
}  // namespace velmo
