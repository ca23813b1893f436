/*
 * Opens the service's single SQLite file with write-ahead logging and full synchronisation, brings
 * the service's own tables up to `schemaVersion` by replaying the steps in `kServiceSchemaSteps`
 * inside one transaction, and records the column names of each synced table so callers can check
 * names without querying. Every use of the database goes through `mutex_`, and the connection is
 * adopted by the calling thread first; the destructor follows the same order before closing. A
 * separate counter, guarded by `changeMutex_` and paired with a condition variable, lets
 * long-waiting requests sleep until another request announces a commit or the service wakes them
 * all to stop.
 */
#include "backend_store.h"

namespace velmo::local_backend {
namespace {

// Each entry brings the service's tables from the version before it to its own.
const std::vector<std::vector<std::string_view>> kServiceSchemaSteps = {
    {
        "CREATE TABLE backend_users (id TEXT NOT NULL PRIMARY KEY, email TEXT UNIQUE, password_hash TEXT, "
        "is_anonymous INTEGER NOT NULL, email_confirmed_at INTEGER, new_email TEXT, created_at INTEGER NOT NULL, "
        "updated_at INTEGER NOT NULL)",
        "CREATE TABLE backend_sessions (id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, revoked INTEGER NOT NULL "
        "DEFAULT 0, created_at INTEGER NOT NULL)",
        "CREATE INDEX backend_sessions_user ON backend_sessions(user_id)",
        "CREATE TABLE backend_refresh_tokens (token_hash TEXT NOT NULL PRIMARY KEY, session_id TEXT NOT NULL, "
        "used INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL)",
        "CREATE TABLE backend_one_time_codes (id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, purpose TEXT NOT "
        "NULL, email TEXT NOT NULL, code_hash TEXT NOT NULL, link_hash TEXT NOT NULL, code_challenge TEXT, "
        "redirect_to TEXT NOT NULL, expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0, attempts INTEGER NOT "
        "NULL DEFAULT 0)",
        "CREATE TABLE backend_auth_codes (code_hash TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, "
        "code_challenge TEXT NOT NULL, purpose TEXT NOT NULL, expires_at INTEGER NOT NULL, used INTEGER NOT NULL "
        "DEFAULT 0)",
        "CREATE TABLE backend_operations (op_id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, "
        "table_name TEXT NOT NULL, row_id TEXT NOT NULL, op TEXT NOT NULL, data TEXT, checksum INTEGER NOT NULL)",
        "CREATE INDEX backend_operations_user ON backend_operations(user_id, op_id)",
        "CREATE INDEX backend_operations_row ON backend_operations(user_id, table_name, row_id, op_id)",
        "CREATE TABLE backend_write_checkpoints (user_id TEXT NOT NULL, client_id TEXT NOT NULL, checkpoint INTEGER "
        "NOT NULL, PRIMARY KEY (user_id, client_id))",
        "CREATE TABLE backend_applied_batches (user_id TEXT NOT NULL, idempotency_key TEXT NOT NULL, request_hash "
        "TEXT NOT NULL, reply TEXT NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (user_id, idempotency_key))",
        "CREATE TABLE backend_attachment_objects (attachment_id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, "
        "size_bytes INTEGER NOT NULL, uploaded_at INTEGER NOT NULL)",
        "CREATE TABLE backend_consents (id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, client_id TEXT NOT NULL, "
        "client_name TEXT NOT NULL, redirect_uri TEXT NOT NULL, access_level TEXT NOT NULL DEFAULT 'read', status "
        "TEXT NOT NULL, created_at INTEGER NOT NULL, decided_at INTEGER)",
    },
};

}  // namespace

// Built once on the first call, since initialisation of a function-local static is thread-safe,
// and returned by reference, so a caller may keep the reference for the life of the program.
const std::vector<std::string>& syncedTableNames() {
  static const std::vector<std::string> names = {
      "tasks",         "task_tags",          "task_checklist_items", "task_attachments",
      "projects",      "project_sections",   "project_tags",         "areas",
      "area_tags",     "tags",               "smart_lists",          "sidebar_placements",
      "recurrence_rules", "recurrence_occurrences", "sync_rejections", "task_views",
      "smart_list_task_orders",
  };
  return names;
}

// Taking `mutex_` makes destruction wait for any caller still inside `access`; the connection is
// then adopted by this thread before it closes, as `access` does before each use.
BackendStore::~BackendStore() {
  std::lock_guard lock(mutex_);
  database_->connection().adoptCurrentThread();
  database_.reset();
}

BackendStore::BackendStore(const std::filesystem::path& file, UtcClock clock) {
  auto connection = SqliteConnection::open(file.string());
  connection->useWriteAheadLog();
  connection->execute("PRAGMA synchronous = FULL");
  database_ = std::make_unique<LocalDatabase>(std::move(connection), std::move(clock));
  database_->open();
  // Batches from several devices arrive in any order: a row may name a parent
  // another device has not uploaded yet.
  database_->execute("PRAGMA foreign_keys = OFF");
  // The service tables must exist before the synced tables' columns are read below, and the
  // migration must run after `open` has set up the app schema.
  createServiceTables();
  for (const auto& table : syncedTableNames()) {
    // `operator[]` creates the entry even when the file has no such table, so `columnsOf` returns
    // an empty set for it rather than null.
    auto& columns = columns_[table];
    for (const auto& row : database_->select("SELECT name FROM pragma_table_info(?)", {table})) {
      columns.insert(row.text("name"));
    }
  }
}

void BackendStore::createServiceTables() {
  database_->transaction([&] {
    database_->execute("CREATE TABLE IF NOT EXISTS backend_schema (version INTEGER NOT NULL)");
    const auto rows = database_->select("SELECT version FROM backend_schema");
    // A missing row means a fresh file at version 0. With `schemaVersion` 1, the loop below runs
    // once and executes `kServiceSchemaSteps[0]`. The index of each step is the version it starts
    // from.
    std::int64_t version = rows.empty() ? 0 : rows[0].integer("version");
    // A file written by a later schema is refused rather than used with tables this code does not
    // know.
    if (version > schemaVersion) throw std::runtime_error("The service's database is newer than this program.");
    for (; version < schemaVersion; ++version) {
      // `at` throws if `schemaVersion` grows without a matching step entry.
      for (auto statement : kServiceSchemaSteps.at(static_cast<std::size_t>(version))) database_->execute(statement);
    }
    // Deleting before inserting keeps exactly one version row.
    database_->execute("DELETE FROM backend_schema");
    database_->execute("INSERT INTO backend_schema (version) VALUES (?)", {std::int64_t{schemaVersion}});
  });
}

// Returns a pointer into `columns_`, which this file fills only in the constructor, so the pointer
// stays valid while the store lives.
const std::set<std::string>* BackendStore::columnsOf(const std::string& table) const {
  const auto found = columns_.find(table);
  return found == columns_.end() ? nullptr : &found->second;
}

// The counter is raised under the lock, but waiters are notified after the lock is released, so a
// woken waiter can take the lock at once.
void BackendStore::announceChange() {
  {
    std::lock_guard lock(changeMutex_);
    ++changes_;
  }
  changed_.notify_all();
}

void BackendStore::wakeAll() {
  { std::lock_guard lock(changeMutex_); }
  changed_.notify_all();
}

std::uint64_t BackendStore::changeCount() const {
  std::lock_guard lock(changeMutex_);
  return changes_;
}

std::uint64_t BackendStore::waitForChange(std::uint64_t seen, std::chrono::steady_clock::time_point deadline,
                                          const std::function<bool()>& stop) {
  std::unique_lock lock(changeMutex_);
  // Returns early when the count moved or `stop()` holds. For example, with `seen` 4 and one
  // announcement, it returns 5; on timeout it returns 4, and the caller compares the result with
  // `seen` to tell the two apart.
  changed_.wait_until(lock, deadline, [&] { return changes_ != seen || stop(); });
  return changes_;
}

}  // namespace velmo::local_backend
