#pragma once

#include <string_view>

#include "velmo/local_db/sql_value.h"
#include "velmo/local_db/sqlite_connection.h"

namespace velmo {

// Runs statements: what table objects need of their database.
class SqlExecutor {
 public:
  virtual ~SqlExecutor() = default;
  virtual std::int64_t execute(std::string_view sql, const SqlArgs& args = {}) = 0;
  virtual SqlRows select(std::string_view sql, const SqlArgs& args = {}) = 0;
  // Reads every result row in place, without copying its values.
  virtual void forEachRow(std::string_view sql, const SqlArgs& args, const RowCallback& onRow) = 0;
};

}  // namespace velmo
