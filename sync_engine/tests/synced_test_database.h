#pragma once

#include <memory>

#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/raw_table_triggers.h"
#include "velmo/sync_engine/synced_database.h"

namespace velmo::testing {

// A private in-memory synced database, opened as the program opens its file.
inline std::unique_ptr<LocalDatabase> openSyncedTestDatabase(UtcClock clock) {
  return openSyncedDatabase(":memory:", std::move(clock));
}

// A task row of the scope "u", as a repository would write it.
inline void insertTask(LocalDatabase& db, const std::string& id, const std::string& title) {
  db.execute(
      "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
      "created_at, updated_at) VALUES (?, 'u', 'u', ?, 'active', 'inbox', 'anytime', 'day', '5', 'c', 'u')",
      {id, title});
}

}  // namespace velmo::testing
