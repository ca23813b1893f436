/*
 * Wraps one SQLite connection that a single thread owns; debug builds abort when another thread
 * uses it. open sets up the handle, the timestamp collation and in-memory temp storage. forEachRow
 * is the core path: prepared fetches a cached statement or compiles one, the arguments are bound
 * by position, and each stepped row is handed over as a StatementRow view onto the live statement;
 * select and execute build on it. StatementUse resets or finalizes the statement on every exit.
 * tablesReadBy caches, per SQL text and schema version, the tables a statement reads, which it
 * finds through the authorizer while preparing.
 */
#include "velmo/local_db/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "ascii_lower_case.h"
#include "database/timestamp_collation.h"
#include "velmo/base/errors.h"

namespace velmo {
namespace {

// Once the cache holds this many statements, prepared drops every idle one before adding the next.
constexpr std::size_t kStatementCacheLimit = 512;
// Serves both as SQLite's busy timeout and as the deadline of the journal-mode retry loop.
constexpr std::chrono::milliseconds kBusyTimeout{5000};

// Returns SQLite's result code: a value over a limit is not bound (it would
// stay NULL), so the caller must not run the statement.
int bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
  // Dispatches on the variant's held type. A monostate binds NULL and the last branch takes the
  // blob type. Text and blob bytes are copied by SQLite (SQLITE_TRANSIENT), so the argument need
  // not outlive the call.
  return std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return sqlite3_bind_null(statement, index);
        } else if constexpr (std::is_same_v<V, std::int64_t>) {
          return sqlite3_bind_int64(statement, index, v);
        } else if constexpr (std::is_same_v<V, double>) {
          return sqlite3_bind_double(statement, index, v);
        } else if constexpr (std::is_same_v<V, std::string>) {
          return sqlite3_bind_text64(statement, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
          return sqlite3_bind_blob64(statement, index, v.data(), v.size(), SQLITE_TRANSIENT);
        }
      },
      value.variant());
}

// True when the text after a statement holds another one (not only blanks,
// semicolons and comments).
bool holdsAnotherStatement(sqlite3* db, const char* rest) {
  sqlite3_stmt* next = nullptr;
  // A parse error in the rest also counts as another statement, so trailing text that is not valid
  // SQL makes compile reject the whole text. Blanks and comments give SQLITE_OK with no statement,
  // and finalizing that null statement does nothing.
  const int code = sqlite3_prepare_v2(db, rest, -1, &next, nullptr);
  sqlite3_finalize(next);
  return code != SQLITE_OK || next != nullptr;
}

// Copies the current row's column into an owned SqlValue according to its storage class, using the
// byte count so that embedded zero bytes are kept. NULL and any other type become an empty value.
SqlValue columnValue(sqlite3_stmt* statement, int index) {
  switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
      return SqlValue(static_cast<std::int64_t>(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
      return SqlValue(sqlite3_column_double(statement, index));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
      return SqlValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index))));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, index));
      return SqlValue(Blob(bytes, bytes + sqlite3_column_bytes(statement, index)));
    }
    default:
      return SqlValue();
  }
}

// One use of a statement: when the scope ends, whatever happens, a cached
// statement is reset for its next use and a private one is finalized.
class StatementUse {
 public:
  StatementUse(sqlite3_stmt* statement, bool isPrivate) : statement_(statement), isPrivate_(isPrivate) {}
  // A private statement is finalized. A cached one is reset so its next use starts from the first
  // row, and its bindings are cleared so that no argument from this use carries over.
  ~StatementUse() {
    if (isPrivate_) {
      sqlite3_finalize(statement_);
      return;
    }
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  // Not copyable, so the statement is reset or finalized only by this one object.
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
  bool isPrivate_;
};

}  // namespace

std::shared_ptr<SqliteConnection> SqliteConnection::open(const std::string& path) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // NOMUTEX drops SQLite's own locking of the connection, which the single-owner-thread rule
  // stands in for.
  const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    // A failed open can still return a handle that holds the fuller message, so the message is
    // read before the handle is closed.
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close_v2(db);
    throw SqliteError(code, "Cannot open the database " + path + ": " + message +
                                ". Check that its folder exists and that you may read and write there.");
  }
  // Extended result codes reach SqliteError; useWriteAheadLog masks them with 0xff to get the
  // primary code.
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, static_cast<int>(kBusyTimeout.count()));
  auto connection = std::shared_ptr<SqliteConnection>(new SqliteConnection(db));
  if (const int registered = registerTimestampCollation(db); registered != SQLITE_OK) connection->fail(registered);
  // Sorts too large for the page cache (a whole list of task rows) spill to
  // temporary storage: memory, not files.
  connection->execute("PRAGMA temp_store = MEMORY");
  return connection;
}

void SqliteConnection::useWriteAheadLog() {
  requireOpen();
  if (std::string_view(sqlite3_db_filename(db_, "main")).empty()) return;  // in memory or temporary
  // Changing the journal mode needs the file to itself and does not wait for
  // other connections as statements do, so it waits here.
  const auto deadline = std::chrono::steady_clock::now() + kBusyTimeout;
  // Retries while the error is any form of SQLITE_BUSY, every 5 ms, until kBusyTimeout has passed
  // since the first try; any other error, or a BUSY after the deadline, is rethrown.
  for (;;) {
    try {
      execute("PRAGMA journal_mode = WAL");
      return;
    } catch (const SqliteError& error) {
      if ((error.code() & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) throw;
    }
    sqlite3_sleep(5);
  }
}

SqliteConnection::~SqliteConnection() { close(); }

// Cached statements are finalized before the handle is closed, because sqlite3_close_v2 would
// otherwise keep the connection alive until they were. A second call finds db_ null, skips the
// thread check and the close, and only clears caches that are already empty.
void SqliteConnection::close() {
  if (db_) requireOwnerThread();
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  statements_.clear();
  tablesRead_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Compiled only into debug builds; release builds do no thread check.
void SqliteConnection::requireOwnerThread() const {
#ifndef NDEBUG
  if (std::this_thread::get_id() != owner_) {
    std::fprintf(stderr, "The database connection was used from a thread that does not own it; "
                         "post the work to the storage thread.\n");
    std::abort();
  }
#endif
}

void SqliteConnection::requireOpen() const {
  requireOwnerThread();
  if (!db_) throw StateError("The database connection is closed.");
}

void SqliteConnection::fail(int code) const {
  // Prefers the connection's extended code for the last error and falls back to the given code
  // when that is 0.
  throw SqliteError(sqlite3_extended_errcode(db_) ? sqlite3_extended_errcode(db_) : code, sqlite3_errmsg(db_));
}

sqlite3_stmt* SqliteConnection::compile(const std::string& sql, unsigned flags) {
  sqlite3_stmt* statement = nullptr;
  const char* rest = nullptr;
  // The length counts the terminating zero of c_str(); rest points past the first statement so
  // that the remainder can be checked.
  const int code = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size() + 1), flags, &statement, &rest);
  if (code != SQLITE_OK) fail(code);
  // Empty or comment-only text compiles to SQLITE_OK with no statement.
  if (!statement) throw ArgumentError("The SQL text holds no statement: " + sql);
  // Running only the first statement would drop the others without a word.
  if (holdsAnotherStatement(db_, rest)) {
    sqlite3_finalize(statement);
    throw ArgumentError("The SQL text holds more than one statement: " + sql);
  }
  return statement;
}

// Looks the statement up by its exact text, so texts that differ only in spacing are separate
// entries. On a miss it compiles the text with the persistent flag and caches it. isPrivate tells
// the caller to finalize the statement instead of resetting it.
sqlite3_stmt* SqliteConnection::prepared(std::string_view sql, bool& isPrivate) {
  requireOpen();
  const std::string key(sql);
  isPrivate = false;
  if (auto found = statements_.find(key); found != statements_.end()) {
    // Still stepping (a query run from inside a row callback of the same
    // text): that use gets a statement of its own.
    if (!sqlite3_stmt_busy(found->second)) return found->second;
    isPrivate = true;
    return compile(key, 0);
  }
  sqlite3_stmt* statement = compile(key, SQLITE_PREPARE_PERSISTENT);
  // When the cache is full, every statement not in mid-step is finalized and removed at once, not
  // just one; busy ones stay cached.
  if (statements_.size() >= kStatementCacheLimit) {
    std::erase_if(statements_, [](const auto& entry) {
      if (sqlite3_stmt_busy(entry.second)) return false;
      sqlite3_finalize(entry.second);
      return true;
    });
  }
  statements_.emplace(key, statement);
  return statement;
}

std::int64_t SqliteConnection::execute(std::string_view sql, const SqlArgs& args) {
  select(sql, args);
  // Any rows are read and dropped; the result is sqlite3_changes64, the row count of the most
  // recent INSERT, UPDATE or DELETE on this connection.
  return sqlite3_changes64(db_);
}

void SqliteConnection::forEachRow(std::string_view sql, const SqlArgs& args, const RowCallback& onRow) {
  bool isPrivate = false;
  sqlite3_stmt* statement = prepared(sql, isPrivate);
  // Created before binding, so a throw from the count check or from a bind still resets or
  // finalizes the statement.
  StatementUse use(statement, isPrivate);
  const int expected = sqlite3_bind_parameter_count(statement);
  // Arguments fill positions 1 to n in order, and a count mismatch throws before anything is
  // bound.
  if (expected != static_cast<int>(args.size())) {
    throw ArgumentError("The statement takes " + std::to_string(expected) + " arguments, " +
                        std::to_string(args.size()) + " given: " + std::string(sql));
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (const int code = bind(statement, static_cast<int>(i + 1), args[i]); code != SQLITE_OK) {
      throw SqliteError(code, "Argument " + std::to_string(i + 1) + " cannot be bound (" + sqlite3_errstr(code) +
                                  "): " + std::string(sql));
    }
  }

  const int columns = sqlite3_column_count(statement);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(columns));
  for (int i = 0; i < columns; ++i) names.emplace_back(sqlite3_column_name(statement, i));
  // One row object is reused for every step and reads the live statement, so a value read from it
  // is only current inside onRow.
  const StatementRow row(statement, names);
  for (;;) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) break;
    // Any code other than ROW or DONE throws; StatementUse then resets the statement.
    if (code != SQLITE_ROW) fail(code);
    onRow(row);
  }
}

// Copies each row into owned values. All rows share one name list made from the first row, so an
// empty result builds none.
SqlRows SqliteConnection::select(std::string_view sql, const SqlArgs& args) {
  SqlRows rows;
  std::shared_ptr<const std::vector<std::string>> names;
  forEachRow(sql, args, [&](const StatementRow& row) {
    if (!names) names = std::make_shared<const std::vector<std::string>>(row.names());
    std::vector<SqlValue> values;
    values.reserve(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) values.push_back(row[i].copy());
    rows.emplace_back(names, std::move(values));
  });
  return rows;
}

SqlValue StatementValue::copy() const { return columnValue(statement_, index_); }

bool StatementValue::isNull() const { return sqlite3_column_type(statement_, index_) == SQLITE_NULL; }

// Each reader checks the storage class first and returns nullopt on a mismatch, so SQLite never
// converts types here: a TEXT '5' is not an integer.
std::optional<std::int64_t> StatementValue::integer() const {
  if (sqlite3_column_type(statement_, index_) != SQLITE_INTEGER) return std::nullopt;
  return static_cast<std::int64_t>(sqlite3_column_int64(statement_, index_));
}

std::optional<double> StatementValue::real() const {
  if (sqlite3_column_type(statement_, index_) != SQLITE_FLOAT) return std::nullopt;
  return sqlite3_column_double(statement_, index_);
}

// The view points into SQLite's buffer and holds only until the statement steps or is reset.
std::optional<std::string_view> StatementValue::textView() const {
  if (sqlite3_column_type(statement_, index_) != SQLITE_TEXT) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index_));
  return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index_)));
}

// Returns false and leaves text untouched for any value that is neither text nor NULL. For NULL it
// returns true with text reset, and for text true with text set to the value.
bool StatementValue::readTextOrNull(std::optional<std::string_view>& text) const {
  // The value itself: each sqlite3_column_* call looks the column up again.
  sqlite3_value* value = sqlite3_column_value(statement_, index_);
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      text.reset();
      return true;
    case SQLITE_TEXT:
      text.emplace(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                   static_cast<std::size_t>(sqlite3_value_bytes(value)));
      return true;
    default:
      return false;
  }
}

// Folds the main and temp schema counters into one number, so that a change to either changes the
// result. For example main 5 and temp 2 give 0 × 1000003 + 5 = 5, then 5 × 1000003 + 2 = 5000017.
std::int64_t SqliteConnection::schemaVersion() {
  std::int64_t version = 0;
  for (const char* pragma : {"PRAGMA main.schema_version", "PRAGMA temp.schema_version"}) {
    forEachRow(pragma, {}, [&](const StatementRow& row) { version = version * 1'000'003 + row[0].integer().value_or(0); });
  }
  return version;
}

// Prepares the text once with an authorizer that records, lower-cased, every table it is asked to
// read, then finalizes the statement without running it. The result is cached by exact text and
// reused only while schemaVersion is unchanged.
std::set<std::string> SqliteConnection::tablesReadBy(std::string_view sql) {
  requireOpen();
  const std::int64_t version = schemaVersion();
  if (const auto found = tablesRead_.find(std::string(sql)); found != tablesRead_.end()) {
    if (found->second.schemaVersion == version) return found->second.tables;
  }
  std::set<std::string> tables;
  auto collect = [](void* sink, int action, const char* table, const char*, const char*, const char*) {
    if (action == SQLITE_READ && table) static_cast<std::set<std::string>*>(sink)->insert(asciiLowerCase(table));
    return SQLITE_OK;
  };
  sqlite3_set_authorizer(db_, collect, &tables);
  sqlite3_stmt* statement = nullptr;
  const int code = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  // The authorizer is removed before the error check, so a failed prepare does not leave it
  // installed.
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  sqlite3_finalize(statement);
  if (code != SQLITE_OK) fail(code);
  tablesRead_[std::string(sql)] = {version, tables};
  return tables;
}

void SqliteConnection::loadExtension(const std::filesystem::path& library, const char* entryPoint) {
  requireOpen();
  // Enables the C API only for this one call; SQL's load_extension() stays disabled.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
  char* error = nullptr;
  const int code = sqlite3_load_extension(db_, library.c_str(), entryPoint, &error);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  if (code != SQLITE_OK) {
    // Prefers the message SQLite wrote, which has to be released with sqlite3_free.
    const std::string message = error ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    throw SqliteError(code, "Unable to load " + library.string() + ": " + message);
  }
}

// True while an explicit transaction is open, since autocommit is off then. A closed connection
// gives false instead of throwing.
bool SqliteConnection::inTransaction() const {
  requireOwnerThread();
  return db_ && sqlite3_get_autocommit(db_) == 0;
}

}  // namespace velmo
