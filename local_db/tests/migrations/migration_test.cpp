/*
 * Tests schema upgrades: Migration::runMigrations run directly, and LocalDatabase::open on files
 * written at older versions. OlderFile builds such a file by clearing out the current tables,
 * creating the version-1 tables and running the steps up to the wanted version. Its open() then
 * stamps that version and reopens the file the way the program does. schemaLayout reduces a schema
 * to sorted, spelling-free lines, so each upgraded file can be compared with a freshly created
 * one. Other tests check that an upgrade from 37 adds only what it should, that a failed upgrade
 * changes nothing, that out-of-range versions are refused, and what single steps do to existing
 * rows.
 */
#include "velmo/local_db/migration.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "temp_file.h"
#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

using testing::fixedInstant;
using testing::TempFile;

// No step creates the first tables. This stand-in for them holds the columns
// of tasks, tags and task_tags that the steps read and write.
constexpr const char* kVersionOneTables[] = {
    "CREATE TABLE tasks (id TEXT NOT NULL PRIMARY KEY, title TEXT NOT NULL, status TEXT NOT NULL, home_type TEXT NOT "
    "NULL, area_id TEXT, project_id TEXT, section_id TEXT, when_kind TEXT NOT NULL, when_on TEXT, archived_at TEXT, "
    "created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, deleted_at TEXT)",
    "CREATE TABLE tags (id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, name TEXT NOT NULL)",
    "CREATE TABLE task_tags (task_id TEXT NOT NULL, tag_id TEXT NOT NULL, PRIMARY KEY (task_id, tag_id))",
};

// A connection to the file that skips waiting for the disk: these files are
// thrown away.
std::shared_ptr<SqliteConnection> openQuickly(const std::string& path) {
  // Turning synchronous off drops the waits for disk writes, which these temporary files do not
  // need.
  auto connection = SqliteConnection::open(path);
  connection->execute("PRAGMA synchronous = OFF");
  return connection;
}

// Reads the version through a separate connection, so it shows what is stored in the file.
int userVersion(const std::string& path) {
  return static_cast<int>(SqliteConnection::open(path)->select("PRAGMA user_version")[0][0].integer().value_or(-1));
}

// A file written at an older version the way such files came to be: by the
// version steps themselves, run in order on the version-1 tables. It is
// written through a database opened as a current file whose tables are then
// dropped, so that the writer does no schema work of its own.
class OlderFile {
 public:
  // The writer is never opened, so opening it does no schema work. Its current tables are dropped
  // below and rebuilt from the version-1 statements.
  explicit OlderFile(int version) : version_(version) {
    writer_ = std::make_unique<LocalDatabase>(openQuickly(file_.path()), fixedInstant);
    for (const TableInfo* table : writer_->allTables()) {
      writer_->execute("DROP TABLE " + std::string(table->sqlName()));
    }
    // The version-1 tables hold only the columns the steps read and write.
    for (const char* sql : kVersionOneTables) writer_->execute(sql);
    // Runs the steps from version 1 up to the requested version on those tables.
    Migration::runMigrations(*writer_, 1, version);
  }

  // The database the file is written with, to add rows and run steps on.
  LocalDatabase& db() { return *writer_; }
  std::string path() const { return file_.path(); }

  // Closes the writer and opens the file as the program does, from its version.
  std::unique_ptr<LocalDatabase> open(LocalDatabase::RawTableSyncHook hook = {}) {
    if (writer_) {
      // Stamps the file with its version before the writer closes, so the open below starts its
      // steps from there.
      writer_->execute("PRAGMA user_version = " + std::to_string(version_));
      // Closing the writer first leaves the file to the new connection alone. Later calls skip
      // this block, so a second open works on the file exactly as the failed one left it.
      writer_.reset();
    }
    // The hook goes to the opened database; the tests below see it run once per upgrade, inside
    // its transaction, and not at all for a current file.
    auto database = std::make_unique<LocalDatabase>(openQuickly(file_.path()), fixedInstant, std::move(hook));
    database->open();
    return database;
  }

 private:
  TempFile file_;
  int version_;
  std::unique_ptr<LocalDatabase> writer_;
};

// Everything that makes up a schema, in a form that does not depend on the
// spelling of its statements: columns, references, indexes, views, triggers.
std::vector<std::string> schemaLayout(LocalDatabase& db) {
  std::vector<std::string> layout;
  for (const auto& entity : db.select("SELECT type, name, tbl_name FROM sqlite_master")) {
    const std::string name = entity.text("name");
    if (entity.text("type") != "table") {
      // Views and triggers are compared by name only; index entries are skipped here because each
      // table lists its own indexes below.
      if (entity.text("type") != "index") layout.push_back(entity.text("type") + " " + name);
      continue;
    }
    for (const auto& column : db.select("SELECT * FROM pragma_table_info(?)", {name})) {
      // Example line: "tasks.title TEXT not null default - pk 0", where "-" marks a column without
      // a default.
      layout.push_back(name + "." + column.text("name") + " " + column.text("type") +
                       (column.integer("notnull") ? " not null" : "") + " default " +
                       column.optionalText("dflt_value").value_or("-") + " pk " + std::to_string(column.integer("pk")));
    }
    for (const auto& reference : db.select("SELECT * FROM pragma_foreign_key_list(?)", {name})) {
      layout.push_back(name + "." + reference.text("from") + " references " + reference.text("table"));
    }
    for (const auto& index : db.select("SELECT * FROM pragma_index_list(?)", {name})) {
      // Primary-key indexes print as "(primary key)" instead of SQLite's autoindex name, so that
      // name's numbering cannot cause a mismatch. Example: "index (primary key) on task_tags
      // unique (task_id tag_id )".
      std::string text = "index " + (index.text("origin") == "pk" ? "(primary key)" : index.text("name")) + " on " +
                         name + (index.integer("unique") ? " unique" : "") + " (";
      for (const auto& column : db.select("SELECT name FROM pragma_index_info(?)", {index.text("name")})) {
        text += column.text("name") + " ";
      }
      layout.push_back(text + ")");
    }
  }
  // Sorting removes creation order, so only what exists is compared.
  std::ranges::sort(layout);
  return layout;
}

// The reference layout is that of a freshly created in-memory database.
std::vector<std::string> newFileLayout() {
  auto db = testing::openMemoryDatabase();
  return schemaLayout(*db);
}

bool hasTable(LocalDatabase& db, const std::string& table) {
  return !db.select("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {table}).empty();
}

TEST(MigrationTest, EveryOlderVersionEndsInTheNewFileLayout) {
  const std::vector<std::string> expected = newFileLayout();
  // Runs each version from 1 up to one below the current; the trace names the starting version in
  // any failure.
  for (int version = 1; version < LocalDatabase::schemaVersion; ++version) {
    SCOPED_TRACE("from version " + std::to_string(version));
    OlderFile file(version);
    auto db = file.open();
    EXPECT_EQ(schemaLayout(*db), expected);
    EXPECT_EQ(db->select("PRAGMA user_version")[0][0].integer(), 38);
    // Steps 25 and 27 switch foreign keys on inside the transaction, where
    // SQLite ignores it: references stay unenforced.
    EXPECT_EQ(db->select("PRAGMA foreign_keys")[0][0].integer(), 0);
  }
}

// What a build of version 37 wrote: step 26 then created the schema of its
// time, which had no smart_list_task_orders yet.
std::unique_ptr<OlderFile> fileOfVersion37() {
  // Running the steps through 37 now also creates smart_list_task_orders, so it is dropped to
  // match what that version held. The task row lets tests check that data survives the upgrade.
  auto file = std::make_unique<OlderFile>(37);
  file->db().execute("DROP TABLE smart_list_task_orders");
  file->db().tasks().insert(testing::newTask("t1"));
  return file;
}

std::vector<std::string> masterRows(LocalDatabase& db) {
  std::vector<std::string> rows;
  // Includes each entity's SQL text, so an entity whose statement changed counts as new.
  for (const auto& row : db.select("SELECT type, name, sql FROM sqlite_master ORDER BY name")) {
    rows.push_back(row.text("type") + " " + row.text("name") + ": " + row.optionalText("sql").value_or(""));
  }
  return rows;
}

TEST(MigrationTest, Version37GainsOnlyTheSmartListTaskOrdersAndReinstallsTheCapture) {
  auto file = fileOfVersion37();
  std::vector<std::string> before = masterRows(file->db());

  int hookRuns = 0;
  bool hookRanInTransaction = false;
  // The hook records whether it ran inside a transaction.
  auto db = file->open([&](LocalDatabase& database) {
    ++hookRuns;
    hookRanInTransaction = database.connection().inTransaction();
  });
  EXPECT_EQ(hookRuns, 1);
  EXPECT_TRUE(hookRanInTransaction);

  std::vector<std::string> gained;
  for (const std::string& row : masterRows(*db)) {
    // Keeps type and name, the text before ':', of each entity absent from the earlier list.
    if (std::ranges::find(before, row) == before.end()) gained.push_back(row.substr(0, row.find(':')));
  }
  EXPECT_EQ(gained, (std::vector<std::string>{
                        "table smart_list_task_orders", "index smart_list_task_orders_smart_list_id_task_id_unique",
                        "index smart_list_task_orders_task_id", "index smart_list_task_orders_user_id",
                        "index sqlite_autoindex_smart_list_task_orders_1"}));
  // Together with the list above, the counts show that every earlier entity is still present and
  // unchanged.
  EXPECT_EQ(masterRows(*db).size(), before.size() + gained.size());
  EXPECT_EQ(db->tasks().select().size(), 1u);
}

TEST(MigrationTest, CurrentFileRunsNoStep) {
  // A file stamped with the current version must open without running a step or the hook.
  OlderFile file(LocalDatabase::schemaVersion);
  int hookRuns = 0;
  auto db = file.open([&](LocalDatabase&) { ++hookRuns; });
  EXPECT_EQ(hookRuns, 0);
  EXPECT_EQ(schemaLayout(*db), newFileLayout());
}

TEST(MigrationTest, FailedUpgradeLeavesTheFileAsItWasAndCanBeTriedAgain) {
  auto file = fileOfVersion37();
  // Throwing from the hook aborts the upgrade. The file stays at 37 without the new table, and
  // opening it again without the hook completes the upgrade to 38.
  EXPECT_THROW(file->open([](LocalDatabase&) { throw StateError("capture failed"); }), StateError);
  EXPECT_EQ(userVersion(file->path()), 37);
  EXPECT_TRUE(SqliteConnection::open(file->path())
                  ->select("SELECT 1 FROM sqlite_master WHERE name = 'smart_list_task_orders'")
                  .empty());

  auto db = file->open();
  EXPECT_TRUE(hasTable(*db, "smart_list_task_orders"));
  EXPECT_EQ(userVersion(file->path()), 38);
}

TEST(MigrationTest, VersionsAboveTheCurrentOneAreRefusedBeforeAnyStep) {
  auto file = fileOfVersion37();
  // Each refusal must throw StateError with exactly the given message. 39→38 starts above the
  // current version; 37→39 ends above it.
  const auto expectRefused = [&](int from, int to, const std::string& message) {
    try {
      Migration::runMigrations(file->db(), from, to);
      ADD_FAILURE() << "migration from " << from << " to " << to << " ran";
    } catch (const StateError& error) {
      EXPECT_EQ(error.what(), message);
    }
  };
  expectRefused(39, 38, "Unsupported migration from schema 39 to 38");
  expectRefused(37, 39, "Unsupported migration from schema 37 to 39");
  // No step ran during either refusal, so the table is still missing.
  EXPECT_FALSE(hasTable(file->db(), "smart_list_task_orders"));
}

TEST(MigrationTest, Version32RulesKeepWeekdaysOnlyWhenWeekly) {
  OlderFile file(32);
  // A build of version 32 had no pattern columns yet.
  file.db().execute("ALTER TABLE recurrence_rules DROP COLUMN monthly_patterns");
  file.db().execute("ALTER TABLE recurrence_rules DROP COLUMN yearly_patterns");
  for (const auto& [id, frequency, days] :
       {std::tuple{"daily", "daily", "[1]"}, std::tuple{"weekly", "weekly", "[1,4]"}}) {
    file.db().execute(
        "INSERT INTO recurrence_rules (id, user_id, target_type, mode, frequency, interval, days_of_week, when_on, "
        "is_active, created_at, updated_at) VALUES (?, 'u', 'task', 'fixed_schedule', ?, 1, ?, '2024-05-31', 1, 'c', "
        "'c')",
        {id, frequency, days});
  }

  // After the upgrade the daily rule's days become "[]" while the weekly rule keeps "[1,4]", and
  // both pattern columns read "[]".
  auto db = file.open();
  const auto rules = db->recurrenceRules().select("ORDER BY id");
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].daysOfWeek, "[]");
  EXPECT_EQ(rules[0].monthlyPatterns, "[]");
  EXPECT_EQ(rules[0].yearlyPatterns, "[]");
  EXPECT_EQ(rules[1].daysOfWeek, "[1,4]");
}

// The rows of the early tables are gone after step 26, so their steps are
// checked one at a time on a file of the version before.
class MigrationStepTest : public ::testing::Test {
 protected:
  // Returns the first result row as strings: text as it is, integers in decimal, anything else as
  // "NULL". at(0) throws when the query returns no rows.
  static std::vector<std::string> row(LocalDatabase& db, const std::string& sql) {
    std::vector<std::string> values;
    const auto result = db.select(sql);
    for (std::size_t i = 0; i < result.at(0).size(); ++i) {
      const SqlValue& value = result[0][i];
      values.push_back(value.text() ? *value.text() : value.integer() ? std::to_string(*value.integer()) : "NULL");
    }
    return values;
  }
};

// Step 3 takes the inbox task with a date out of the inbox. It gets home "none", its area is
// cleared and updated_at becomes now. The undated inbox task and the area task keep their values,
// including updated_at 1.
TEST_F(MigrationStepTest, Step3MovesScheduledInboxTasksOutOfTheInbox) {
  OlderFile file(2);
  file.db().execute(
      "INSERT INTO tasks (id, title, status, home_type, area_id, when_kind, when_on, created_at, updated_at) VALUES "
      "('dated', 'a', 'active', 'inbox', 'area-1', 'date', '2024-05-31', 1, 1), "
      "('anytime', 'b', 'active', 'inbox', NULL, 'anytime', NULL, 1, 1), "
      "('in-area', 'c', 'active', 'area', 'area-1', 'date', '2024-05-31', 1, 1)");
  Migration::runMigrations(file.db(), 2, 3);

  const std::string query = "SELECT home_type, area_id, project_id, section_id, updated_at FROM tasks WHERE id = ";
  // Now is fixedInstant floored to milliseconds since the epoch, the unit of updated_at.
  const std::string now =
      std::to_string(std::chrono::floor<std::chrono::milliseconds>(fixedInstant()).time_since_epoch().count());
  EXPECT_EQ(row(file.db(), query + "'dated'"), (std::vector<std::string>{"none", "NULL", "NULL", "NULL", now}));
  EXPECT_EQ(row(file.db(), query + "'anytime'"), (std::vector<std::string>{"inbox", "NULL", "NULL", "NULL", "1"}));
  EXPECT_EQ(row(file.db(), query + "'in-area'"), (std::vector<std::string>{"area", "area-1", "NULL", "NULL", "1"}));
}

// Step 16 gives the deleted task trash group "legacy-delete-" plus its deleted_at. It moves the
// archived task's archived_at into deleted_at, with group "legacy-archive-" plus its id, and
// clears archived_at. The live task stays untouched.
TEST_F(MigrationStepTest, Step16PutsDeletedAndArchivedRowsIntoTrashGroups) {
  OlderFile file(15);
  file.db().execute(
      "INSERT INTO tasks (id, title, status, home_type, when_kind, archived_at, created_at, updated_at, deleted_at) "
      "VALUES ('deleted', 'a', 'active', 'inbox', 'anytime', NULL, 1, 1, '2024-01-02T03:04:05Z'), "
      "('archived', 'b', 'completed', 'inbox', 'anytime', '2024-02-01T00:00:00Z', 1, 1, NULL), "
      "('live', 'c', 'active', 'inbox', 'anytime', NULL, 1, 1, NULL)");
  file.db().execute(
      "INSERT INTO projects (id, access_scope_id, user_id, title, status, sort_key, created_at, updated_at) VALUES "
      "('p1', 'u', 'u', 'Old', 'archived', '1', 1, 1704164645000)");
  Migration::runMigrations(file.db(), 15, 16);

  const std::string query = "SELECT deleted_at, trash_group_id, archived_at FROM tasks WHERE id = ";
  EXPECT_EQ(row(file.db(), query + "'deleted'"),
            (std::vector<std::string>{"2024-01-02T03:04:05Z", "legacy-delete-2024-01-02T03:04:05Z", "NULL"}));
  EXPECT_EQ(row(file.db(), query + "'archived'"),
            (std::vector<std::string>{"2024-02-01T00:00:00Z", "legacy-archive-archived", "NULL"}));
  EXPECT_EQ(row(file.db(), query + "'live'"), (std::vector<std::string>{"NULL", "NULL", "NULL"}));
  // The archived project gets its updated_at as deleted_at: 1704164645000 ms is 2024-01-02
  // 03:04:05, written in that form. Its status returns to active and its group is
  // "legacy-archive-p1".
  EXPECT_EQ(row(file.db(), "SELECT deleted_at, trash_group_id, status FROM projects"),
            (std::vector<std::string>{"2024-01-02 03:04:05", "legacy-archive-p1", "active"}));
}

// Step 22 writes the match mode into the conditions JSON and drops the match_mode column.
TEST_F(MigrationStepTest, Step22MovesTheMatchModeIntoTheConditions) {
  OlderFile file(21);
  file.db().execute(
      "INSERT INTO smart_lists (id, user_id, title, match_mode, created_at, updated_at) VALUES "
      "('s1', 'u', 'Any', 'any', 1, 1)");
  Migration::runMigrations(file.db(), 21, 22);

  EXPECT_EQ(row(file.db(), "SELECT conditions_json FROM smart_lists"),
            (std::vector<std::string>{R"({"version":1,"conditions":[],"matchMode":"any"})"}));
  EXPECT_TRUE(file.db().select("SELECT 1 FROM pragma_table_info('smart_lists') WHERE name = 'match_mode'").empty());
}

}  // namespace
}  // namespace velmo
