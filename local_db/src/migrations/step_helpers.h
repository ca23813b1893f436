#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "velmo/local_db/local_database.h"

// What the version steps share. Private to the migrations.
namespace velmo::migration_steps {

// True when the table has the column; false too when there is no such table.
inline bool hasColumn(LocalDatabase& database, std::string_view table, std::string_view column) {
  return !database.select("SELECT 1 FROM pragma_table_info(?) WHERE name = ?", {table, column}).empty();
}

// Runs the statement that adds the column unless the table has it already.
inline void addColumnIfMissing(LocalDatabase& database, std::string_view table, std::string_view column,
                               std::string_view addColumnSql) {
  if (!hasColumn(database, table, column)) database.execute(addColumnSql);
}

inline void runStatements(LocalDatabase& database, std::initializer_list<std::string_view> statements) {
  for (std::string_view sql : statements) database.execute(sql);
}

// The change-capture triggers of a table (they name columns a step changes).
inline void dropCaptureTriggers(LocalDatabase& database, const std::string& table) {
  for (const char* operation : {"insert", "update", "delete"}) {
    database.execute("DROP TRIGGER IF EXISTS " + table + "_" + operation);
  }
}

}  // namespace velmo::migration_steps
