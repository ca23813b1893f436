#include "velmo/sync_engine/synced_database.h"

#include <nlohmann/json.hpp>

#include "raw_table_description.h"
#include "velmo/sync_engine/raw_table_triggers.h"

namespace velmo {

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

SyncedDatabase openSyncedDatabase(const std::filesystem::path& directory) {
  SyncedDatabase database{directory / syncedDatabaseFileName, nullptr};
  database.executor = openSyncedDatabaseConnection(database.path.string());
  SqliteConnection& connection = *database.executor;
  connection.execute("BEGIN IMMEDIATE");
  try {
    connection.execute("SELECT powersync_init()");
    connection.execute("SELECT powersync_replace_schema(?)", {buildPowerSyncSchema()});
    connection.execute("COMMIT");
  } catch (...) {
    connection.execute("ROLLBACK");
    throw;
  }
  return database;
}

}  // namespace velmo
