#pragma once

#include <filesystem>
#include <memory>

#include "velmo/local_db/sqlite_connection.h"

namespace velmo {

// The replication service's SQLite extension, loaded from the one place the
// build installed it.
std::filesystem::path powerSyncExtensionPath();

// Opens (creating when missing) the synced database file with the replication
// extension loaded into its connection.
std::shared_ptr<SqliteConnection> openSyncedDatabaseConnection(const std::string& path);

}  // namespace velmo
