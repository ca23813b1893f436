#pragma once

#include <string_view>

#include "velmo/local_db/sql_value.h"

namespace velmo {

// Runs statements: what table objects need of their database.
class SqlExecutor {
 public:
  virtual ~SqlExecutor() = default;
  virtual std::int64_t execute(std::string_view sql, const SqlArgs& args = {}) = 0;
  virtual SqlRows select(std::string_view sql, const SqlArgs& args = {}) = 0;
};

}  // namespace velmo
