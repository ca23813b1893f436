#pragma once

#include <string>

#include "velmo/local_db/table.h"

namespace velmo {

// Inserts the record's present columns unless a row with the same key (or
// another unique value) exists, which is then left as it is.
template <ChangeRecord Companion>
void insertOrIgnore(SqlExecutor& database, const Companion& record) {
  std::string names;
  std::string placeholders;
  SqlArgs args;
  for (auto& [name, value] : toColumns(record)) {
    names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    placeholders += placeholders.empty() ? "?" : ", ?";
    args.push_back(std::move(value));
  }
  database.execute("INSERT OR IGNORE INTO \"" + std::string(Companion::Schema::sqlName) + "\" (" + names +
                       ") VALUES (" + placeholders + ")",
                   args);
}

}  // namespace velmo
