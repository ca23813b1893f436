#pragma once

#include <memory>

#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/raw_table_triggers.h"
#include "velmo/sync_engine/synced_database.h"

namespace velmo::testing {

// A private in-memory database under the replication extension, with the
// local schema and its capture triggers.
inline std::unique_ptr<LocalDatabase> openSyncedTestDatabase(UtcClock clock) {
  auto connection = openSyncedDatabaseConnection(":memory:");
  connection->execute("BEGIN");
  connection->execute("SELECT powersync_init()");
  connection->execute("SELECT powersync_replace_schema(?)", {buildPowerSyncSchema()});
  connection->execute("COMMIT");
  auto db = std::make_unique<LocalDatabase>(connection, std::move(clock), installPowerSyncRawTableTriggers);
  db->open();
  return db;
}

// A task row of the scope "u", as a repository would write it.
inline void insertTask(LocalDatabase& db, const std::string& id, const std::string& title) {
  db.execute(
      "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
      "created_at, updated_at) VALUES (?, 'u', 'u', ?, 'active', 'inbox', 'anytime', 'day', '5', 'c', 'u')",
      {id, title});
}

}  // namespace velmo::testing
