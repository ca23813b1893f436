#include "velmo/sync_engine/synced_database.h"

namespace velmo {

std::filesystem::path powerSyncExtensionPath() { return VELMO_POWERSYNC_EXTENSION; }

std::shared_ptr<SqliteConnection> openSyncedDatabaseConnection(const std::string& path) {
  auto connection = SqliteConnection::open(path);
  connection->loadExtension(powerSyncExtensionPath(), "sqlite3_powersync_init");
  return connection;
}

}  // namespace velmo
