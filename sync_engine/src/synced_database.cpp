#include "velmo/sync_engine/synced_database.h"

#include <nlohmann/json.hpp>

#include "raw_table_description.h"
#include "velmo/sync_engine/raw_table_triggers.h"

namespace velmo {
namespace {

// The replication client's own tables, created or brought up to date by its
// extension, then the capture triggers over them.
void installReplicationAndCapture(LocalDatabase& database) {
  database.select("SELECT powersync_init()");
  installPowerSyncRawTableTriggers(database);
}

bool captureInstalled(LocalDatabase& database) {
  std::string names;
  for (std::string_view table : replicatedTableNames) {
    for (const char* operation : {"insert", "update", "delete"}) {
      names += (names.empty() ? "'" : ", '") + std::string(table) + "_" + operation + "'";
    }
  }
  const auto rows = database.select(
      "SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'ps_crud') AS queue, "
      "(SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (" + names + ")) AS triggers");
  return rows.at(0).integer("queue") == 1 &&
         rows.at(0).integer("triggers") == static_cast<std::int64_t>(replicatedTableNames.size() * 3);
}

}  // namespace

std::filesystem::path powerSyncExtensionPath() { return VELMO_POWERSYNC_EXTENSION; }

std::shared_ptr<SqliteConnection> openSyncedDatabaseConnection(const std::string& path) {
  auto connection = SqliteConnection::open(path);
  connection->loadExtension(powerSyncExtensionPath(), "sqlite3_powersync_init");
  return connection;
}

std::string buildPowerSyncSchema() {
  nlohmann::ordered_json schema;
  schema["tables"] = nlohmann::ordered_json::array();
  schema["raw_tables"] = nlohmann::ordered_json::array();
  for (std::string_view table : replicatedTableNames) schema["raw_tables"].push_back(rawTableDescription(table));
  return schema.dump();
}

std::unique_ptr<LocalDatabase> openSyncedDatabase(const std::string& path, UtcClock clock) {
  auto database = std::make_unique<LocalDatabase>(openSyncedDatabaseConnection(path), std::move(clock),
                                                  installReplicationAndCapture);
  database->open();  // a new or upgraded file gets them with its schema
  // The replication client brings its own tables up to date at every start
  // and learns the raw tables; a current file that lacks the capture gets it.
  database->transaction([&] {
    database->select("SELECT powersync_init()");
    database->select("SELECT powersync_replace_schema(?)", {buildPowerSyncSchema()});
    if (!captureInstalled(*database)) installPowerSyncRawTableTriggers(*database);
  });
  return database;
}

}  // namespace velmo
