#pragma once

#include <filesystem>
#include <memory>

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

// Opens the synced database file for the program: the schema created or
// upgraded, and the replication client's own tables (the upload queue ps_crud
// among them) and the capture triggers present, so that no local write can
// escape upload. A current file that lacks them gets them at open.
std::unique_ptr<LocalDatabase> openSyncedLocalDatabase(const std::string& path, UtcClock clock);

}  // namespace velmo
