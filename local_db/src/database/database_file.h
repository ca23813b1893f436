#pragma once

#include <string>
#include <string_view>

#include "velmo/local_db/sqlite_connection.h"

namespace velmo {

class LocalDatabase;

// The checks the open sequence makes on the file before it changes anything,
// each failing with one line that names the file and says what to do.
class DatabaseFile {
 public:
  explicit DatabaseFile(SqliteConnection& connection);

  // The file's name as SQLite resolved it; empty in memory.
  const std::string& path() const { return path_; }

  // The stored schema version, after refusing what must not be opened: a file
  // that cannot be written, a negative or newer version, or another
  // program's file (version 0 holding tables of its own).
  int usableVersion(int currentVersion) const;

  // Refuses a file whose tables, columns or indexes differ from those a new
  // file gets (extra ones are allowed).
  void requireLayout(const LocalDatabase& database) const;

  // "Cannot open the database <path>: <reason>. <advice>"
  [[noreturn]] void refuse(std::string_view reason, std::string_view advice) const;

 private:
  void requireWritable() const;

  SqliteConnection& connection_;
  std::string path_;
};

}  // namespace velmo
