#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "velmo/base/utc_clock.h"
#include "velmo/local_db/local_database.h"
#include "velmo/local_db/sqlite_connection.h"

namespace velmo {

// The replication service's SQLite extension, loaded from the one place the
// build installed it.
std::filesystem::path powerSyncExtensionPath();

// Opens (creating when missing) the synced database file with the replication
// extension loaded into its connection.
std::shared_ptr<SqliteConnection> openSyncedDatabaseConnection(const std::string& path);

// The name of the synced database file inside the application-support directory.
inline constexpr std::string_view syncedDatabaseFileName = "velmo_sync.db";

// The replication client's schema as the extension reads it: no tables of its
// own kind, and one raw table for each replicated table of the local schema.
std::string buildPowerSyncSchema();

// The one database file of the run, opened under the replication extension.
// The local database runs its statements on `executor`.
struct SyncedDatabase {
  std::filesystem::path path;
  std::shared_ptr<SqliteConnection> executor;
};

// Opens "velmo_sync.db" in the directory, lets the extension create or update
// its own bookkeeping tables and installs the schema. Throws when the file
// cannot be opened or initialised.
SyncedDatabase openSyncedDatabase(const std::filesystem::path& directory);

// Opens the synced database file for the program: the schema created or
// upgraded, and the replication client's own tables (the upload queue ps_crud
// among them) and the capture triggers present, so that no local write can
// escape upload. A current file that lacks them gets them at open.
std::unique_ptr<LocalDatabase> openSyncedLocalDatabase(const std::string& path, UtcClock clock);

}  // namespace velmo
