#pragma once

#include <cstdint>

namespace velmo {

class LocalDatabase;

// What start-up tells about the database file: its schema version and the
// schema's own tables and indexes (not SQLite's, such as the automatic
// indexes of primary keys, nor the replication client's).
struct DatabaseSummary {
  std::int64_t schemaVersion = 0;
  int tables = 0;
  int indexes = 0;
  bool operator==(const DatabaseSummary&) const = default;
};

DatabaseSummary readDatabaseSummary(LocalDatabase& database);

}  // namespace velmo
