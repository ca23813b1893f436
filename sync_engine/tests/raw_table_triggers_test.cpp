/*
 * Tests the installing of change-capture triggers on the replicated tables. Each table gets
 * insert, update and delete triggers made by a replication extension function, so local writes are
 * queued in ps_crud. StatementTrace records every statement the SQLite connection starts, so a
 * test can check which statements an install ran and in what order. The tests cover a database
 * without the queue table, reinstalling over existing triggers, a failing install, an upgrade from
 * user version 37, and files openSyncedDatabase finds in different states.
 */
#include "velmo/sync_engine/raw_table_triggers.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/synced_database.h"

namespace velmo {
namespace {

Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; }

// Every statement the connection starts, in order (statements the extension
// runs inside its functions included).
class StatementTrace {
 public:
  // Traces statement starts only; the raw handle means the trace must not outlive the connection.
  explicit StatementTrace(SqliteConnection& connection) : db_(connection.handle()) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementTrace::record, this);
  }
  // Unregisters, so SQLite never calls record on a destroyed object.
  ~StatementTrace() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }

  const std::vector<std::string>& statements() const { return statements_; }

 private:
  static int record(unsigned, void* self, void* statement, void*) {
    // sqlite3_sql gives the prepared text with "?" for parameters, not the bound values, which is
    // why expected statements hold placeholders; a null text is stored as empty.
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    static_cast<StatementTrace*>(self)->statements_.emplace_back(sql ? sql : "");
    return 0;
  }
  sqlite3* db_;
  std::vector<std::string> statements_;
};

std::vector<std::string> triggerNames(LocalDatabase& db) {
  std::vector<std::string> names;
  // Ordering by name keeps the list stable between runs.
  for (const auto& row : db.select("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name")) {
    names.push_back(row.text("name"));
  }
  return names;
}

TEST(RawTableTriggersTest, WithoutTheUploadQueueOnlyAsks) {
  // No powersync_init here, so ps_crud is absent and the install only runs its existence check.
  LocalDatabase db(openSyncedDatabaseConnection(":memory:"), fixedInstant);
  db.open();
  StatementTrace trace(db.connection());
  installPowerSyncRawTableTriggers(db);
  ASSERT_EQ(trace.statements().size(), 1u);
  EXPECT_EQ(trace.statements()[0], "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ps_crud'");
  EXPECT_TRUE(triggerNames(db).empty());
}

// A synced database: the extension's own tables, then the schema.
class SyncedDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection = openSyncedDatabaseConnection(":memory:");
    // The extension's tables are made and committed before LocalDatabase opens, so the install
    // hook given to the constructor finds ps_crud when the schema is created.
    connection->execute("BEGIN");
    connection->execute("SELECT powersync_init()");
    connection->execute("COMMIT");
    db = std::make_unique<LocalDatabase>(connection, fixedInstant, installPowerSyncRawTableTriggers);
    db->open();  // creating the schema installs the triggers
  }

  std::shared_ptr<SqliteConnection> connection;
  std::unique_ptr<LocalDatabase> db;
};

TEST_F(SyncedDatabaseTest, RecreatesThreeTriggersPerTableInOrder) {
  // Three triggers for each replicated table; 51 over three per table means 17 tables.
  EXPECT_EQ(triggerNames(*db).size(), 51u);

  StatementTrace trace(db->connection());
  installPowerSyncRawTableTriggers(*db);

  std::vector<std::string> expected;
  // Expected order: table by table in replicatedTableNames order, and for each of insert, update
  // and delete, a drop and then the extension call that recreates it.
  for (std::string_view table : replicatedTableNames) {
    for (const char* operation : {"insert", "update", "delete"}) {
      expected.push_back("DROP TRIGGER IF EXISTS \"" + std::string(table) + "_" + operation + "\"");
      expected.push_back("SELECT powersync_create_raw_table_crud_trigger(?, ?, ?)");
    }
  }
  std::vector<std::string> seen;
  for (const auto& statement : trace.statements()) {
    // Keeps only drops and creating calls, leaving out the existence check and statements the
    // extension runs inside its function.
    if (statement.starts_with("DROP TRIGGER") || statement.starts_with("SELECT powersync_create")) {
      seen.push_back(statement);
    }
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(triggerNames(*db).size(), 51u);
}

TEST_F(SyncedDatabaseTest, WritesToReplicatedTablesQueueOneChangeEach) {
  // Counts queued changes; -1 stands for a non-integer result.
  const auto queued = [&] { return db->select("SELECT count(*) FROM ps_crud")[0][0].integer().value_or(-1); };
  ASSERT_EQ(queued(), 0);
  db->execute(
      "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
      "created_at, updated_at) VALUES ('t1', 'u', 'u', 'Pay rent', 'active', 'inbox', 'anytime', 'day', '5', 'c', 'u')");
  EXPECT_EQ(queued(), 1);
  const auto data = db->select("SELECT data FROM ps_crud")[0].text("data");
  // The queued JSON names the table under "type" and carries the row's values.
  EXPECT_NE(data.find("\"type\":\"tasks\""), std::string::npos) << data;
  EXPECT_NE(data.find("\"Pay rent\""), std::string::npos) << data;
}

TEST_F(SyncedDatabaseTest, AFailingStatementFailsTheWholeOperation) {
  // Dropping the table also drops its three triggers, so 48 of the 51 remain before the install
  // runs and fails on this table.
  db->execute("DROP TABLE smart_list_task_orders");
  EXPECT_ANY_THROW(installPowerSyncRawTableTriggers(*db));
  // Nothing of the failed run stays: the triggers of before are all still there.
  EXPECT_EQ(triggerNames(*db).size(), 48u);
  // The failed install leaves no transaction open on the connection.
  EXPECT_FALSE(db->connection().inTransaction());
}

// An upgrade installs the capture again, over the tables the steps changed.
TEST(RawTableTriggersUpgradeTest, UpgradedFileGetsTheCaptureOfEveryReplicatedTable) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("velmo-sync-test-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(path);
  {
    // A version-37 file, written before there was a smart-list order table.
    LocalDatabase db(openSyncedDatabaseConnection(path.string()), fixedInstant);
    db.transaction([&] { db.execute("SELECT powersync_init()"); });
    db.execute("DROP TABLE smart_list_task_orders");
    // User version 37 makes the next open run the upgrade to 38, after which the install hook
    // covers every replicated table, the recreated one included.
    db.execute("PRAGMA user_version = 37");
    EXPECT_TRUE(triggerNames(db).empty());
  }
  {
    LocalDatabase db(openSyncedDatabaseConnection(path.string()), fixedInstant, installPowerSyncRawTableTriggers);
    db.open();
    EXPECT_EQ(triggerNames(db).size(), 51u);
    EXPECT_EQ(db.select("PRAGMA user_version")[0][0].integer(), 38);
  }
  std::filesystem::remove(path);
}

// Whatever state the program finds a file in, it leaves it with the upload
// queue and every capture trigger, so local writes are queued for upload.
TEST(OpenSyncedDatabaseFileTest, EveryFileTheProgramOpensCapturesLocalWrites) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("velmo-synced-test-" + std::to_string(::getpid()) + ".db");
  const auto removeFile = [&] {
    // Also removes SQLite's WAL, shared-memory and journal files, so each case starts from a truly
    // new file.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path.string() + suffix);
  };
  const std::vector<std::pair<std::string, std::function<void()>>> files = {
      {"new file", [] {}},
      {"current file written without the replication client",
       [&] { LocalDatabase(openSyncedDatabaseConnection(path.string()), fixedInstant).open(); }},
      {"current file whose triggers were lost",
       [&] {
         // Opened through openSyncedDatabase so all triggers exist, then one is removed.
         openSyncedDatabase(path.string(), fixedInstant)->execute("DROP TRIGGER tasks_update");
       }},
  };
  for (const auto& [what, write] : files) {
    SCOPED_TRACE(what);
    removeFile();
    write();
    auto db = openSyncedDatabase(path.string(), fixedInstant);
    EXPECT_EQ(triggerNames(*db).size(), 51u);
    db->execute(
        "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
        "created_at, updated_at) VALUES ('t1', 'u', 'u', 'Pay rent', 'active', 'inbox', 'anytime', 'day', '5', 'c', "
        "'u')");
    db->execute("UPDATE tasks SET title = 'Pay the rent'");
    // One queued change for the insert and one for the update, which needs tasks_update to have
    // been recreated.
    EXPECT_EQ(db->select("SELECT count(*) FROM ps_crud")[0][0].integer(), 2);
  }
  removeFile();
}

}  // namespace
}  // namespace velmo
