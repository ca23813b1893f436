/*
 * Builds the CREATE INDEX statement for one schema index.
 */
#include "velmo/local_db/index.h"

namespace velmo {

// Unique index i on t over a and b gives "CREATE UNIQUE INDEX i ON t (a, b)".
std::string Index::createStatement() const {
  std::string sql = isUnique() ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  sql += std::string(name_) + " ON " + std::string(table_) + " (";
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i) sql += ", ";
    sql += columns_[i];
  }
  return sql + ")";
}

}  // namespace velmo
