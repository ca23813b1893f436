#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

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

// Opens the synced database: the one database file of the run (or
// ":memory:"), under the replication extension. The schema is created or
// upgraded; the extension's own tables (the upload queue ps_crud among them)
// are brought up to date and told the raw tables (so clearing the synced data
// empties them); and every capture trigger is present, so that no local write
// can escape upload, whatever state the file was found in. This is the only
// way the program and the tests open it. Throws when the file cannot be
// opened or initialised.
//
// The sync client's loop is not part of it: it needs the run's schedulers,
// and is made over this database by PowerSyncLocalStore.
std::unique_ptr<LocalDatabase> openSyncedDatabase(const std::string& path, UtcClock clock);

}  // namespace velmo
