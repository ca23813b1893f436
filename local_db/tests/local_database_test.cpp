/*
 * Tests how LocalDatabase opens files, runs nested and value-returning transactions, and tells
 * watchers and subscribers about committed writes, and checks that SqliteConnection lets a query
 * run from inside its own row loop. The free helpers read a file's version and table count through
 * a fresh SqliteConnection, so they see what was actually written rather than the state of the
 * database under test. The LocalDatabaseTest fixture gives each test its own in-memory database
 * from the test helpers. Notification tests record each emission in a vector and compare the whole
 * sequence, so extra or missing emissions both fail.
 */
#include "velmo/local_db/local_database.h"

#include <gtest/gtest.h>

#include "temp_file.h"
#include "test_database.h"

namespace velmo {
namespace {

using testing::newChecklistItem;
using testing::newTask;
using testing::TempFile;

// Opens its own connection so the version is read from the file itself; a non-integer result reads
// as -1, which never equals a real version.
int userVersion(const std::string& path) {
  auto connection = SqliteConnection::open(path);
  return static_cast<int>(connection->select("PRAGMA user_version")[0][0].integer().value_or(-1));
}

int tableCount(SqliteConnection& connection) {
  return static_cast<int>(
      connection.select("SELECT count(*) FROM sqlite_master WHERE type = 'table'")[0][0].integer().value_or(-1));
}

TEST(LocalDatabaseOpenTest, NewFileGetsTheSchemaAtTheCurrentVersion) {
  TempFile file;
  {
    LocalDatabase db(SqliteConnection::open(file.path()), systemUtcClock());
    db.open();
    std::vector<std::string_view> names;
    for (const TableInfo* table : db.allTables()) names.push_back(table->sqlName());
    EXPECT_EQ(names, (std::vector<std::string_view>{
                         "tasks", "task_checklist_items", "tags", "task_tags", "task_views", "active_task_views",
                         "task_attachments", "attachment_files", "recurrence_rules", "recurrence_occurrences",
                         "projects", "project_tags", "project_sections", "areas", "area_tags",
                         "imported_entity_sources", "sidebar_placements", "smart_lists", "smart_list_task_orders",
                         "sync_rejections"}));
  }
  // The inner block has destroyed the database, so this reads the version it left on disk.
  EXPECT_EQ(userVersion(file.path()), LocalDatabase::schemaVersion);
  auto reopened = SqliteConnection::open(file.path());
  // Twenty tables, one for each name listed above, so no extra table was created.
  EXPECT_EQ(tableCount(*reopened), 20);
}

TEST(LocalDatabaseOpenTest, InterruptedCreationLeavesAnEmptyFileThatOpensLater) {
  TempFile file;
  {
    // The third argument is a hook run during open; throwing from it stands for a creation cut
    // short partway.
    LocalDatabase db(SqliteConnection::open(file.path()), systemUtcClock(),
                     [](LocalDatabase&) { throw std::runtime_error("interrupted"); });
    EXPECT_THROW(db.open(), std::runtime_error);
    EXPECT_THROW(db.select("SELECT 1"), std::runtime_error);  // still not open, tries again
  }
  {
    auto connection = SqliteConnection::open(file.path());
    // No tables and version 0 below show that the failed creation left nothing behind, so the next
    // open treats the file as new.
    EXPECT_EQ(tableCount(*connection), 0);
  }
  EXPECT_EQ(userVersion(file.path()), 0);

  LocalDatabase db(SqliteConnection::open(file.path()), systemUtcClock());
  EXPECT_NO_THROW(db.open());
  EXPECT_EQ(userVersion(file.path()), LocalDatabase::schemaVersion);
}

TEST(LocalDatabaseOpenTest, RefusesAFileOfANewerVersionAndLeavesItAlone) {
  TempFile file;
  {
    auto connection = SqliteConnection::open(file.path());
    // Writes a file that claims version 39, one above what this build knows, with a single table
    // of its own.
    connection->execute("CREATE TABLE future (id TEXT)");
    connection->execute("PRAGMA user_version = 39");
  }
  LocalDatabase db(SqliteConnection::open(file.path()), systemUtcClock());
  try {
    db.open();
    FAIL() << "a newer file was opened";
  } catch (const StateError& error) {
    // The error message must name the file's version.
    EXPECT_NE(std::string(error.what()).find("schema version 39"), std::string::npos);
  }
  db.close();
  // The refused file keeps its version and its one table: open made no schema change before
  // refusing.
  EXPECT_EQ(userVersion(file.path()), 39);
  auto connection = SqliteConnection::open(file.path());
  EXPECT_EQ(tableCount(*connection), 1);
}

class LocalDatabaseTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();

  int count(const char* table) {
    // A non-integer result becomes -1, so a broken count fails the comparison instead of passing
    // as zero.
    return static_cast<int>(db->select(std::string("SELECT count(*) FROM ") + table)[0][0].integer().value_or(-1));
  }
};

// The inner failure undoes only "dropped"; "kept" and "also kept" commit with the outer
// transaction, giving 2. The second outer failure undoes its own row, so the count stays 2 and no
// transaction is left open.
TEST_F(LocalDatabaseTest, NestedTransactionRollsBackOnlyItsOwnWork) {
  db->transaction([&] {
    db->tasks().insert(newTask("kept"));
    EXPECT_THROW(db->transaction([&] {
      db->tasks().insert(newTask("dropped"));
      throw std::runtime_error("inner failure");
    }),
                 std::runtime_error);
    db->tasks().insert(newTask("also kept"));
  });
  EXPECT_EQ(count("tasks"), 2);

  EXPECT_THROW(db->transaction([&] {
    db->tasks().insert(newTask("outer dropped"));
    throw std::runtime_error("outer failure");
  }),
               std::runtime_error);
  EXPECT_EQ(count("tasks"), 2);
  EXPECT_FALSE(db->connection().inTransaction());
}

TEST_F(LocalDatabaseTest, ReturnedErrorRollsBackLikeAnException) {
  // A transaction whose body returns std::expected rolls back on an unexpected value just as on a
  // throw, and hands that value back to the caller.
  const std::expected<int, std::string> result = db->transaction([&]() -> std::expected<int, std::string> {
    db->tasks().insert(newTask("t1"));
    return std::unexpected("validation failed");
  });
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(count("tasks"), 0);

  const auto ok = db->transaction([&]() -> std::expected<int, std::string> {
    db->tasks().insert(newTask("t1"));
    return 7;
  });
  // Compares the expected against a plain value: it holds 7, and the write inside committed.
  EXPECT_EQ(ok, 7);
  EXPECT_EQ(count("tasks"), 1);
}

// Records what a watch delivers, and whether it ever arrived inside a transaction.
struct WatchLog {
  // One entry per emission: the number of rows it delivered.
  std::vector<std::size_t> rowCounts;
  int errors = 0;
  // Set if any emission arrived while the connection was inside a transaction; once true it stays
  // true.
  bool insideTransaction = false;
};

// Subscribing emits the current result at once, which is the first 0. After that, each committed
// write that changes rows in tasks emits once. The autocommit insert gives 1 row, and the
// three-write transaction gives one emission of 3.
TEST_F(LocalDatabaseTest, WatchReEmitsOncePerCommittedTransactionThatTouchesItsTables) {
  WatchLog log;
  auto subscription = db->watch("SELECT id FROM tasks WHERE status = ?", {"active"})
                          .subscribe([&](const SqlRows& rows) {
                            log.rowCounts.push_back(rows.size());
                            // The OR keeps a single emission made inside a transaction visible to
                            // the final check.
                            log.insideTransaction |= db->connection().inTransaction();
                          });
  ASSERT_EQ(log.rowCounts, std::vector<std::size_t>{0});

  db->tasks().insert(newTask("t1"));  // one autocommit statement
  db->transaction([&] {               // three writes, one notification
    db->tasks().insert(newTask("t2"));
    db->tasks().insert(newTask("t3"));
    db->execute("UPDATE tasks SET title = 'x' WHERE id = 't1'");
  });
  EXPECT_EQ(log.rowCounts, (std::vector<std::size_t>{0, 1, 3}));

  EXPECT_THROW(db->transaction([&] {
    db->tasks().insert(newTask("t4"));
    throw std::runtime_error("rolled back");
  }),
               std::runtime_error);
  // A rolled-back insert, a write to another table and an UPDATE that matches no row must each
  // leave the log at three entries.
  db->taskChecklistItems().insert(newChecklistItem("c1", "t1"));  // another table
  db->execute("UPDATE tasks SET title = 'x' WHERE id = 'none'");  // touches no row
  EXPECT_EQ(log.rowCounts.size(), 3u);

  db->execute("DELETE FROM tasks");  // without WHERE: still seen
  EXPECT_EQ(log.rowCounts, (std::vector<std::size_t>{0, 1, 3, 0}));
  EXPECT_FALSE(log.insideTransaction);

  // After cancel, further writes to tasks reach the log no more.
  subscription.cancel();
  db->tasks().insert(newTask("t5"));
  EXPECT_EQ(log.rowCounts.size(), 4u);
}

// The trigger makes an insert into task_checklist_items also update tasks. Two emissions are the
// initial one plus one for the row the trigger wrote.
TEST_F(LocalDatabaseTest, RowsWrittenByTriggersCount) {
  db->execute(
      "CREATE TRIGGER touch_task AFTER INSERT ON task_checklist_items BEGIN "
      "UPDATE tasks SET updated_at = NEW.updated_at WHERE id = NEW.task_id; END");
  db->tasks().insert(newTask("t1"));
  int emissions = 0;
  auto subscription = db->watch("SELECT updated_at FROM tasks").subscribe([&](const SqlRows&) { ++emissions; });
  db->taskChecklistItems().insert(newChecklistItem("c1", "t1"));
  EXPECT_EQ(emissions, 2);
}

// The checklist insert was undone with its savepoint, so the one update names only tasks, which
// the outer transaction committed.
TEST_F(LocalDatabaseTest, SavepointRolledBackAnnouncesNothingOfItsOwn) {
  std::vector<TableUpdate> updates;
  auto subscription = db->tableUpdates().subscribe([&](const TableUpdate& update) { updates.push_back(update); });
  db->transaction([&] {
    db->tasks().insert(newTask("t1"));
    EXPECT_THROW(db->transaction([&] {
      db->taskChecklistItems().insert(newChecklistItem("c1", "t1"));
      throw std::runtime_error("undo the line");
    }),
                 std::runtime_error);
  });
  EXPECT_EQ(updates, (std::vector<TableUpdate>{{"tasks"}}));
}

// The initial emission delivers the title that newTask gives the row. Setting status to 'Active'
// makes the mapping fail, which reaches the error handler. The next update still reaches the value
// handler with "fixed", so one error does not end the watch.
TEST_F(LocalDatabaseTest, FailingReRunIsAnErrorAndTheWatchGoesOn) {
  db->tasks().insert(newTask("t1"));
  std::vector<std::string> seen;
  auto subscription = db->watch("SELECT * FROM tasks")
                          .map([&](const SqlRows& rows) {
                            std::vector<TaskRow> mapped;
                            for (const auto& row : rows) mapped.push_back(db->tasks().map(row));
                            return mapped;
                          })
                          .subscribe([&](const std::vector<TaskRow>& rows) { seen.push_back(rows[0].title); },
                                     [&](std::exception_ptr) { seen.push_back("error"); });
  db->execute("UPDATE tasks SET status = 'Active'");
  db->execute("UPDATE tasks SET status = 'active', title = 'fixed'");
  EXPECT_EQ(seen, (std::vector<std::string>{"Pay rent", "error", "fixed"}));
}

// After close, work throws StateError and the watch has delivered only its initial result.
TEST_F(LocalDatabaseTest, ClosedDatabaseRefusesWorkAndEndsWatches) {
  int emissions = 0;
  auto subscription = db->watch("SELECT id FROM tasks").subscribe([&](const SqlRows&) { ++emissions; });
  db->close();
  EXPECT_THROW(db->execute("SELECT 1"), StateError);
  subscription.cancel();
  EXPECT_EQ(emissions, 1);
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

// While held, writes to two tables deliver nothing; release delivers one update naming both
// tables.
TEST(LocalDatabaseHoldTest, HeldNotificationsArriveOnceWhenReleased) {
  auto db = testing::openMemoryDatabase();
  std::vector<TableUpdate> updates;
  auto subscription = db->tableUpdates().subscribe([&](const TableUpdate& update) { updates.push_back(update); });
  db->holdNotifications();
  db->tasks().insert(testing::newTask("t1"));
  db->taskChecklistItems().insert(testing::newChecklistItem("c1", "t1"));
  EXPECT_TRUE(updates.empty());
  db->releaseNotifications();
  EXPECT_EQ(updates, (std::vector<TableUpdate>{{"task_checklist_items", "tasks"}}));
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

// Each of the 3 outer rows runs a 3-row select on the same connection while the outer statement is
// still stepping, so the inner total is 3 × 3 = 9. Row values must match the outer counter, so the
// outer loop keeps its place.
TEST(SqliteConnectionTest, AQueryMayRunItselfFromInsideItsOwnRows) {
  auto connection = SqliteConnection::open(":memory:");
  connection->execute("CREATE TABLE n (v INTEGER)");
  connection->execute("INSERT INTO n VALUES (1), (2), (3)");
  int outer = 0;
  int inner = 0;
  connection->forEachRow("SELECT v FROM n ORDER BY v", {}, [&](const StatementRow& row) {
    ++outer;
    EXPECT_EQ(row[0].integer(), outer);
    inner += static_cast<int>(connection->select("SELECT v FROM n ORDER BY v").size());
  });
  EXPECT_EQ(outer, 3);
  EXPECT_EQ(inner, 9);
}

}  // namespace
}  // namespace velmo
