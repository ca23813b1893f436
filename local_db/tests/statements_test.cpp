// Statements and transactions that must not lose or invent work: text with
// several statements, values SQLite refuses to bind, transactions SQLite
// rolls back on its own, and values read from columns of another type.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

using testing::newTask;

class StatementsTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();

  std::int64_t taskCount() { return db->select("SELECT count(*) FROM tasks")[0][0].integer().value_or(-1); }
};

TEST_F(StatementsTest, TextHoldingSeveralStatementsIsRefusedWhole) {
  const std::string insert =
      "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
      "created_at, updated_at) VALUES ('t1', 'u', 'u', 'x', 'active', 'inbox', 'anytime', 'day', '5', 'c', 'u')";
  EXPECT_THROW(db->execute(insert + "; DELETE FROM tasks"), ArgumentError);
  EXPECT_THROW(db->select("SELECT 1; " + insert), ArgumentError);
  EXPECT_EQ(taskCount(), 0);
  // A closing semicolon, blanks and comments are not statements.
  EXPECT_EQ(db->execute(insert + ";  -- the first task\n"), 1);
  EXPECT_EQ(db->select("SELECT count(*) FROM tasks; /* all */")[0][0].integer(), 1);
}

TEST_F(StatementsTest, AValueThatCannotBeBoundFailsTheStatement) {
  sqlite3_limit(db->connection().handle(), SQLITE_LIMIT_LENGTH, 1000);
  auto task = newTask("t1");
  task.notes = std::optional<std::string>(std::string(2000, 'n'));
  EXPECT_THROW(db->tasks().insert(task), SqliteError);
  EXPECT_EQ(taskCount(), 0);
}

// Interrupts the next statement that runs; SQLite then rolls back the whole
// transaction around a statement that writes.
void interruptNextStatement(LocalDatabase& db) {
  sqlite3_progress_handler(db.connection().handle(), 1, [](void*) { return 1; }, nullptr);
}
void stopInterrupting(LocalDatabase& db) { sqlite3_progress_handler(db.connection().handle(), 0, nullptr, nullptr); }

TEST_F(StatementsTest, ATransactionSqliteRolledBackRunsNothingMoreAndFailsTheOuterCall) {
  std::vector<TableUpdate> updates;
  auto subscription = db->tableUpdates().subscribe([&](const TableUpdate& update) { updates.push_back(update); });
  EXPECT_THROW(db->transaction([&] {
    db->tasks().insert(newTask("before"));
    try {
      db->transaction([&] {
        interruptNextStatement(*db);
        db->execute("UPDATE tasks SET title = 'changed'");
      });
      ADD_FAILURE() << "the interrupted statement succeeded";
    } catch (const SqliteError&) {
      // A caller that goes on after a failed inner step.
    }
    stopInterrupting(*db);
    EXPECT_THROW(db->tasks().insert(newTask("after")), StateError);
    EXPECT_THROW(db->transaction([&] { db->tasks().insert(newTask("nested after")); }), StateError);
  }),
               StateError);

  EXPECT_FALSE(db->connection().inTransaction());
  EXPECT_EQ(taskCount(), 0);
  EXPECT_TRUE(updates.empty());

  // The nesting is clean again: savepoints and commits work as before.
  db->transaction([&] {
    db->tasks().insert(newTask("kept"));
    db->transaction([&] { db->tasks().insert(newTask("kept too")); });
  });
  EXPECT_EQ(taskCount(), 2);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0], TableUpdate{"tasks"});
}

// Dropping a table frees SQLite's copy of its name; the next table created may
// get the same memory, and must still be announced.
TEST_F(StatementsTest, TablesCreatedInsideATransactionAreAnnounced) {
  std::vector<TableUpdate> updates;
  auto subscription = db->tableUpdates().subscribe([&](const TableUpdate& update) { updates.push_back(update); });
  TableUpdate written;
  db->transaction([&] {
    for (int i = 10; i < 60; ++i) {
      const std::string table = "t" + std::to_string(i);
      written.insert(table);
      db->execute("CREATE TABLE " + table + " (id INTEGER)");
      db->execute("INSERT INTO " + table + " VALUES (1)");
      db->execute("DROP TABLE " + table);
    }
  });
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0], written);
}

// The tables a statement reads are kept per text: a view redefined, in the
// file or in the temporary schema, must be looked at again.
TEST_F(StatementsTest, TablesReadFollowAViewRedefinition) {
  SqliteConnection& connection = db->connection();
  const std::string_view sql = "SELECT * FROM open_work";
  for (const std::string schema : {"", "TEMP "}) {
    SCOPED_TRACE(schema.empty() ? "main" : "temp");
    db->execute("CREATE " + schema + "VIEW open_work AS SELECT id FROM tasks");
    EXPECT_EQ(connection.tablesReadBy(sql), (std::set<std::string>{"open_work", "tasks"}));
    EXPECT_EQ(connection.tablesReadBy(sql), (std::set<std::string>{"open_work", "tasks"}));
    db->execute("DROP VIEW open_work");
    db->execute("CREATE " + schema + "VIEW open_work AS SELECT id FROM projects");
    EXPECT_EQ(connection.tablesReadBy(sql), (std::set<std::string>{"open_work", "projects"}));
    db->execute("DROP VIEW open_work");
  }
}

// attachment_files holds integer columns; replicated or foreign rows may put
// a REAL into one.
TEST_F(StatementsTest, ARealInAnIntegerColumnIsReadOnlyWhenItIsAWholeNumberInRange) {
  struct Case {
    double stored;
    std::optional<std::int64_t> read;  // none: a format error
  };
  const std::vector<Case> cases = {
      {1e300, std::nullopt},
      {-1e300, std::nullopt},
      {9223372036854775808.0, std::nullopt},  // 2^63
      {2.5, std::nullopt},
      {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
      {4503599627370497.0, 4503599627370497},
  };
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(stored);
    db->execute("DELETE FROM attachment_files");
    db->execute(
        "INSERT INTO attachment_files (attachment_id, user_id, managed_relative_path, device_state, total_bytes, "
        "created_at, updated_at) VALUES ('a1', 'u', 'p', 'pending', 1, 2, 3)");
    // Through a bound REAL that SQLite keeps as REAL (not whole, or too large).
    db->connection().execute("UPDATE attachment_files SET total_bytes = CAST(? AS REAL)", {stored});
    const auto row = db->select("SELECT * FROM attachment_files")[0];
    if (read) {
      EXPECT_EQ(db->attachmentFiles().select()[0].totalBytes, *read);
      EXPECT_EQ(row.integer("total_bytes"), *read);
    } else {
      EXPECT_THROW(db->attachmentFiles().select(), FormatError);
      EXPECT_THROW(db->attachmentFiles().map(row), FormatError);
      EXPECT_THROW(row.integer("total_bytes"), FormatError);
    }
  }
}

TEST_F(StatementsTest, MappingRowsLeavesTheCallersRowsWhole) {
  db->tasks().insert(newTask("t1", "Pay rent"));
  SqlRows rows = db->select("SELECT * FROM tasks");
  EXPECT_EQ(db->tasks().mapRows(rows)[0].title, "Pay rent");
  EXPECT_EQ(rows[0].text("title"), "Pay rent");
  EXPECT_EQ(db->tasks().mapRows(std::move(rows))[0].title, "Pay rent");
}

}  // namespace
}  // namespace velmo
