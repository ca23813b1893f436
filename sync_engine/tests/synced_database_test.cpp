/*
 * Tests opening the synced database file and the schema it is built from. The fixture opens a file
 * in a temporary directory through openSyncedDatabase with a fixed clock, then turns CHECK
 * constraints off so insertAnyRow can fill any table with plain text values. The tests check three
 * things about the upload queue table ps_crud: an insert adds one queued row for a replicated
 * table and none for a device-only one, powersync_clear empties the replicated tables and the
 * queue, and rows survive closing and reopening the file. The last test parses
 * buildPowerSyncSchema's JSON and compares its raw tables with replicatedTableNames, in order.
 */
#include "velmo/sync_engine/synced_database.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/raw_table_triggers.h"
#include "velmo/testing/temp_directory.h"

namespace velmo {
namespace {

// The clock handed to openSyncedDatabase; one constant instant keeps every value the database
// derives from the clock the same on each run.
Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; }

std::int64_t rowCount(LocalDatabase& db, std::string_view table) {
  // The name is double-quoted so it is read as an identifier. A count cell that is not an integer
  // yields -1, so a failed read can never pass a check for 0.
  return db.select("SELECT count(*) FROM \"" + std::string(table) + "\"")[0][0].integer().value_or(-1);
}

// Inserts one row into the table, every column given a text of its own (the
// fixture turns CHECK constraints off: only the capture matters here).
void insertAnyRow(LocalDatabase& db, const TableInfo& table) {
  std::string columns, values;
  SqlArgs args;
  // Each column is listed once with one ? placeholder and bound in the same order; for a column
  // named title the value is "v-title".
  for (std::string_view column : table.columnNames()) {
    if (!columns.empty()) {
      columns += ", ";
      values += ", ";
    }
    columns += "\"" + std::string(column) + "\"";
    values += "?";
    args.emplace_back("v-" + std::string(column));
  }
  db.execute("INSERT INTO \"" + std::string(table.sqlName()) + "\" (" + columns + ") VALUES (" + values + ")", args);
}

class OpenSyncedDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = openSyncedDatabase(path.string(), fixedInstant);
    db->execute("PRAGMA ignore_check_constraints = ON");
  }

  testing::TempDirectory directory;
  // Declared after directory, so directory is initialised first and path can be derived from it.
  std::filesystem::path path = directory.path() / syncedDatabaseFileName;
  std::unique_ptr<LocalDatabase> db;
};

TEST_F(OpenSyncedDatabaseTest, OpensTheFileWithTheUploadQueueAndCapture) {
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(rowCount(*db, "ps_crud"), 0);
  // Opening must also have installed the capture triggers; the count covers every trigger in
  // sqlite_master.
  EXPECT_EQ(db->select("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")[0][0].integer(), 51);
}

TEST_F(OpenSyncedDatabaseTest, DeviceOnlyTablesQueueNothing) {
  for (const TableInfo* table : db->allTables()) {
    const bool replicated = std::ranges::find(replicatedTableNames, table->sqlName()) != replicatedTableNames.end();
    const std::int64_t before = rowCount(*db, "ps_crud");
    insertAnyRow(*db, *table);
    // The queue is counted before and after each insert, so every table is judged only by the rows
    // its own insert added; the streamed name identifies the table that fails.
    EXPECT_EQ(rowCount(*db, "ps_crud") - before, replicated ? 1 : 0) << table->sqlName();
  }
}

TEST_F(OpenSyncedDatabaseTest, ClearingTheSyncedDataEmptiesEveryReplicatedTable) {
  for (const TableInfo* table : db->allTables()) insertAnyRow(*db, *table);
  // Every table, replicated or not, holds exactly one row before the clear.
  db->transaction([&] { db->execute("SELECT powersync_clear(1)"); });
  for (const TableInfo* table : db->allTables()) {
    const bool replicated = std::ranges::find(replicatedTableNames, table->sqlName()) != replicatedTableNames.end();
    // Device-only tables still hold the row inserted above.
    EXPECT_EQ(rowCount(*db, table->sqlName()), replicated ? 0 : 1) << table->sqlName();
  }
  EXPECT_EQ(rowCount(*db, "ps_crud"), 0);
}

TEST_F(OpenSyncedDatabaseTest, ReopeningTheFileKeepsItsRows) {
  insertAnyRow(*db, db->tasks());
  // The first handle is closed before the same path is opened again.
  db.reset();
  auto reopened = openSyncedDatabase(path.string(), fixedInstant);
  EXPECT_EQ(rowCount(*reopened, "tasks"), 1);
  // The queued upload from before the close is kept with the row.
  EXPECT_EQ(rowCount(*reopened, "ps_crud"), 1);
  // The reopened file still knows its raw tables: clearing empties them.
  reopened->transaction([&] { reopened->execute("SELECT powersync_clear(1)"); });
  EXPECT_EQ(rowCount(*reopened, "tasks"), 0);
}

TEST(PowerSyncSchemaTest, DeclaresOneRawTableForEachReplicatedTableInOrder) {
  const auto schema = nlohmann::json::parse(buildPowerSyncSchema());
  // Everything is declared through raw_tables, none through tables.
  EXPECT_TRUE(schema["tables"].empty());
  ASSERT_EQ(schema["raw_tables"].size(), replicatedTableNames.size());
  for (std::size_t i = 0; i < replicatedTableNames.size(); ++i) {
    const auto& table = schema["raw_tables"][i];
    EXPECT_EQ(table["name"], replicatedTableNames[i]);
    EXPECT_EQ(table["table_name"], replicatedTableNames[i]);
    EXPECT_TRUE(table["put"].is_null());
    EXPECT_TRUE(table["delete"].is_null());
    EXPECT_EQ(table["clear"], "DELETE FROM " + std::string(replicatedTableNames[i]));
    for (const char* option : {"local_only", "insert_only", "ignore_empty_update", "include_metadata"}) {
      EXPECT_EQ(table[option], false) << option;
    }
  }
}

}  // namespace
}  // namespace velmo
