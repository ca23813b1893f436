#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "velmo/local_db/sql_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velmo {

// An error reported by SQLite, with its (extended) result code.
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// One column of the row a statement stands on; valid only during the callback
// that received its row.
class StatementValue {
 public:
  StatementValue(sqlite3_stmt* statement, int index) : statement_(statement), index_(index) {}
  bool isNull() const;
  std::optional<std::int64_t> integer() const;
  std::optional<double> real() const;
  std::optional<std::string_view> textView() const;
  // The text of a text column, none for NULL; false for a value of another
  // type. One look at the value's type, for mappers reading many columns.
  bool readTextOrNull(std::optional<std::string_view>& text) const;
  // A copy that outlives the row.
  SqlValue copy() const;

 private:
  sqlite3_stmt* statement_;
  int index_;
};

// The row a statement stands on, read in place without copying its values.
class StatementRow {
 public:
  StatementRow(sqlite3_stmt* statement, const std::vector<std::string>& names)
      : statement_(statement), names_(names) {}
  std::size_t size() const { return names_.size(); }
  const std::vector<std::string>& names() const { return names_; }
  StatementValue operator[](std::size_t index) const { return {statement_, static_cast<int>(index)}; }

 private:
  sqlite3_stmt* statement_;
  const std::vector<std::string>& names_;
};

using RowCallback = std::function<void(const StatementRow&)>;

// One SQLite connection, used from one thread: the thread that opened it, or
// the one that adopted it since. Debug builds stop the program with a message
// when any other thread uses it. Statements are prepared once and kept; every
// value is bound as a parameter.
class SqliteConnection {
 public:
  // Opens (creating when missing) the file; ":memory:" gives a private database.
  // The file is not changed: its journal mode is left as it is.
  static std::shared_ptr<SqliteConnection> open(const std::string& path);

  // Switches a file to write-ahead logging, waiting like every statement for
  // other connections to let go of it. Does nothing in memory.
  void useWriteAheadLog();

  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Runs one statement; returns the number of rows it changed. Text holding
  // more than one statement, and a value that cannot be bound, are errors.
  std::int64_t execute(std::string_view sql, const SqlArgs& args = {});
  SqlRows select(std::string_view sql, const SqlArgs& args = {});
  // Calls onRow for every result row, in place; the cheapest way to read.
  void forEachRow(std::string_view sql, const SqlArgs& args, const RowCallback& onRow);

  // The tables the statement reads, as SQLite resolves them (views and
  // triggers expanded), in lower case. Kept per text until the schema changes:
  // finding them makes SQLite compile every cached statement again.
  std::set<std::string> tablesReadBy(std::string_view sql);

  // Loads an extension through the C API. SQL's load_extension() stays off.
  void loadExtension(const std::filesystem::path& library, const char* entryPoint);

  bool inTransaction() const;

  // Makes the calling thread the one that may use the connection.
  void adoptCurrentThread() { owner_ = std::this_thread::get_id(); }
  bool isOpen() const { return db_ != nullptr; }
  // Debug builds stop the program when the calling thread does not own the connection.
  void requireOwnerThread() const;
  void close();

  sqlite3* handle() const { return db_; }

 private:
  explicit SqliteConnection(sqlite3* db) : db_(db), owner_(std::this_thread::get_id()) {}

  // Debug builds: stops when called from a thread other than the owner.

  // The cached statement of the text, or a private one when the cached one is in use.
  sqlite3_stmt* prepared(std::string_view sql, bool& isPrivate);
  sqlite3_stmt* compile(const std::string& sql, unsigned flags);
  [[noreturn]] void fail(int code) const;
  void requireOpen() const;

  // The schema versions of the main and temp databases, as one number that
  // changes when either changes.
  std::int64_t schemaVersion();

  struct TablesRead {
    std::int64_t schemaVersion;
    std::set<std::string> tables;
  };

  sqlite3* db_;
  std::thread::id owner_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  std::unordered_map<std::string, TablesRead> tablesRead_;
};

}  // namespace velmo
