/*
 * Reads a local database's schema version and counts its tables and indexes, leaving out objects
 * named with the sqlite_ prefix and those on tables named with ps_.
 */
#include "velmo/data/database_summary.h"

#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

int countEntities(LocalDatabase& database, const char* type) {
  const auto rows = database.select(
      "SELECT count(*) AS n FROM sqlite_master WHERE type = ? "
      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND tbl_name NOT LIKE 'ps\\_%' ESCAPE '\\'",
      {type});
  // count(*) always returns one row, so at(0) holds.
  return static_cast<int>(rows.at(0).integer("n"));
}

}  // namespace

DatabaseSummary readDatabaseSummary(LocalDatabase& database) {
  return DatabaseSummary{
      .schemaVersion = database.select("PRAGMA user_version").at(0)[0].integer().value_or(0),
      .tables = countEntities(database, "table"),
      .indexes = countEntities(database, "index"),
  };
}

}  // namespace velmo
