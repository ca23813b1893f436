#include "velmo/local_db/local_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "ascii_lower_case.h"
#include "database/database_file.h"
#include "velmo/base/errors.h"
#include "velmo/local_db/migration.h"

namespace velmo {

namespace {

bool intersects(const std::set<std::string>& a, const std::set<std::string>& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& name) { return b.contains(name); });
}

}  // namespace

struct LocalDatabase::Watcher {
  std::set<std::string> tables;
  std::function<void()> rerun;
};

// Follows the rows written on the connection through SQLite's hooks. The
// pre-update hook sees every row change, those of triggers and extensions
// included (and, unlike the update hook, those of DELETE without WHERE).
struct LocalDatabase::ChangeTracker {
  std::set<std::string> pending;    // written by the open transaction
  std::set<std::string> committed;  // committed, not yet announced
  std::vector<std::set<std::string>> savepoints;
  // The last table marked, to skip repeats cheaply. Kept by value: SQLite's
  // pointer to a table name dies with a schema change in the transaction, and
  // a new table's name may then take its place.
  std::string lastTable;

  std::map<std::uint64_t, std::shared_ptr<Watcher>> watchers;
  std::uint64_t nextWatcherId = 1;

  static void onPreUpdate(void* self, sqlite3*, int, const char*, const char* table, sqlite3_int64, sqlite3_int64) {
    auto* tracker = static_cast<ChangeTracker*>(self);
    if (tracker->lastTable == table) return;
    tracker->lastTable = table;
    tracker->pending.insert(asciiLowerCase(table));
  }

  static int onCommit(void* self) {
    auto* tracker = static_cast<ChangeTracker*>(self);
    tracker->committed.merge(tracker->pending);
    tracker->pending.clear();
    tracker->lastTable.clear();
    return 0;
  }

  static void onRollback(void* self) {
    auto* tracker = static_cast<ChangeTracker*>(self);
    tracker->pending.clear();
    tracker->lastTable.clear();
  }
};

LocalDatabase::LocalDatabase(std::shared_ptr<SqliteConnection> connection, UtcClock clock,
                             RawTableSyncHook rawTableSyncHook)
    : connection_(std::move(connection)),
      clock_(std::move(clock)),
      rawTableSyncHook_(std::move(rawTableSyncHook)),
      changes_(std::make_unique<ChangeTracker>()) {
  sqlite3* db = connection_->handle();
  sqlite3_preupdate_hook(db, &ChangeTracker::onPreUpdate, changes_.get());
  sqlite3_commit_hook(db, &ChangeTracker::onCommit, changes_.get());
  sqlite3_rollback_hook(db, &ChangeTracker::onRollback, changes_.get());
}

LocalDatabase::~LocalDatabase() { close(); }

void LocalDatabase::close() {
  if (state_ == OpenState::shut) return;
  state_ = OpenState::shut;
  changes_->watchers.clear();
  if (connection_->isOpen()) {
    sqlite3* db = connection_->handle();
    sqlite3_preupdate_hook(db, nullptr, nullptr);
    sqlite3_commit_hook(db, nullptr, nullptr);
    sqlite3_rollback_hook(db, nullptr, nullptr);
    connection_->close();
  }
}

void LocalDatabase::open() { ensureOpen(); }

void LocalDatabase::ensureOpen() {
  switch (state_) {
    case OpenState::open:
    case OpenState::opening:
      return;
    case OpenState::shut:
      throw StateError("The local database is closed.");
    case OpenState::closed:
      runOpenSequence();
  }
}

void LocalDatabase::runOpenSequence() {
  state_ = OpenState::opening;
  const DatabaseFile file(*connection_);
  try {
    openFile(file);
    state_ = OpenState::open;
  } catch (const SqliteError& error) {
    state_ = OpenState::closed;
    const int primary = error.code() & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
      file.refuse("it is not a database, or it is damaged",
                  "Restore it from a backup, or move it away to start afresh.");
    }
    file.refuse(error.what(), "Check that the file and its folder can be read and written, then open it again.");
  } catch (...) {
    state_ = OpenState::closed;
    throw;
  }
}

// Checks first and changes after, so that a refused file is left exactly as it
// was. Another program may open the same file at the same moment: the version
// is read again under the write lock before the schema is created or upgraded.
void LocalDatabase::openFile(const DatabaseFile& file) {
  const int seen = file.usableVersion(schemaVersion);
  connection_->useWriteAheadLog();
  bool builtHere = false;
  if (seen != schemaVersion) {
    transaction([&] {
      const int stored = file.usableVersion(schemaVersion);
      if (stored == schemaVersion) return;
      if (stored == 0) {
        Migration::createSchema(*this);
      } else {
        Migration::runMigrations(*this, stored, schemaVersion);
      }
      connection_->execute("PRAGMA user_version = " + std::to_string(schemaVersion));
      builtHere = true;
    });
  }
  if (!builtHere) file.requireLayout(*this);
}

void LocalDatabase::installRawTableSync() {
  if (rawTableSyncHook_) rawTableSyncHook_(*this);
}

void LocalDatabase::requireLiveTransaction() const {
  if (transactionDepth_ > 0 && !connection_->inTransaction()) {
    throw StateError("SQLite rolled back the whole transaction after an error; nothing of it was kept.");
  }
}

std::int64_t LocalDatabase::execute(std::string_view sql, const SqlArgs& args) {
  ensureOpen();
  requireLiveTransaction();
  const std::int64_t changed = connection_->execute(sql, args);
  deliverTableUpdates();
  return changed;
}

SqlRows LocalDatabase::select(std::string_view sql, const SqlArgs& args) {
  ensureOpen();
  requireLiveTransaction();
  SqlRows rows = connection_->select(sql, args);
  deliverTableUpdates();  // a query may call functions that write
  return rows;
}

void LocalDatabase::forEachRow(std::string_view sql, const SqlArgs& args, const RowCallback& onRow) {
  ensureOpen();
  requireLiveTransaction();
  connection_->forEachRow(sql, args, onRow);
  deliverTableUpdates();
}

Observable<SqlRows> LocalDatabase::watch(std::string sql, SqlArgs args) {
  std::function<SqlRows()> read = [this, sql, args = std::move(args)] { return connection_->select(sql, args); };
  return watchQuery<SqlRows>(std::move(sql), std::move(read));
}

Subscription LocalDatabase::addWatcher(const std::string& sql, std::function<void()> rerun) {
  ensureOpen();
  auto watcher = std::make_shared<Watcher>(Watcher{connection_->tablesReadBy(sql), std::move(rerun)});
  const std::uint64_t id = changes_->nextWatcherId++;
  changes_->watchers.emplace(id, watcher);
  watcher->rerun();
  // The tracker outlives no database; a subscription ended after close finds no watcher.
  return Subscription([tracker = changes_.get(), id, alive = std::weak_ptr<Watcher>(watcher)] {
    if (alive.lock()) tracker->watchers.erase(id);
  });
}

void LocalDatabase::releaseNotifications() {
  if (notificationHolds_ > 0) --notificationHolds_;
  deliverTableUpdates();
}

void LocalDatabase::deliverTableUpdates() {
  if (delivering_ || notificationHolds_ > 0 || transactionDepth_ > 0 || connection_->inTransaction()) return;
  delivering_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{delivering_};

  while (!changes_->committed.empty() && state_ != OpenState::shut) {
    const TableUpdate update = std::exchange(changes_->committed, {});
    auto watchers = changes_->watchers;  // watchers may unsubscribe while we deliver
    for (const auto& [id, watcher] : watchers) {
      if (!changes_->watchers.contains(id) || !intersects(watcher->tables, update)) continue;
      watcher->rerun();
    }
    tableUpdates_.emit(update);
  }
}

std::vector<const TableInfo*> LocalDatabase::allTables() const {
  return {
      &tasks_,
      &taskChecklistItems_,
      &tags_,
      &taskTags_,
      &taskViews_,
      &activeTaskViews_,
      &taskAttachments_,
      &attachmentFiles_,
      &recurrenceRules_,
      &recurrenceOccurrences_,
      &projects_,
      &projectTags_,
      &projectSections_,
      &areas_,
      &areaTags_,
      &importedEntitySources_,
      &sidebarPlacements_,
      &smartLists_,
      &smartListTaskOrders_,
      &syncRejections_,
  };
}

std::vector<const SchemaEntity*> LocalDatabase::allSchemaEntities() const {
  const std::vector<const TableInfo*> tables = allTables();
  std::vector<const SchemaEntity*> entities(tables.begin(), tables.end());
  for (const Index* index : indexes_.all()) entities.push_back(index);
  return entities;
}

LocalDatabase::TransactionScope::TransactionScope(LocalDatabase& database)
    : database_(database), depth_(database.transactionDepth_) {
  // Outside a transaction a savepoint would begin one of its own, which its
  // release would commit.
  database_.requireLiveTransaction();
  if (depth_ == 0) {
    database_.connection_->execute("BEGIN IMMEDIATE");
  } else {
    database_.connection_->execute("SAVEPOINT velmo_" + std::to_string(depth_));
    database_.changes_->savepoints.push_back(database_.changes_->pending);
  }
  ++database_.transactionDepth_;
}

LocalDatabase::TransactionScope::~TransactionScope() {
  if (done_) return;
  try {
    rollback();
  } catch (...) {
    // The connection is gone or broken; the transaction ends with it.
  }
}

void LocalDatabase::TransactionScope::commit() {
  database_.requireLiveTransaction();
  if (depth_ == 0) {
    try {
      database_.connection_->execute("COMMIT");
    } catch (...) {
      rollback();
      throw;
    }
  } else {
    database_.connection_->execute("RELEASE velmo_" + std::to_string(depth_));
    database_.changes_->savepoints.pop_back();
  }
  done_ = true;
  --database_.transactionDepth_;
  if (depth_ == 0) database_.deliverTableUpdates();
}

void LocalDatabase::TransactionScope::rollback() {
  done_ = true;
  --database_.transactionDepth_;
  auto& changes = *database_.changes_;
  if (depth_ == 0) {
    if (database_.connection_->inTransaction()) database_.connection_->execute("ROLLBACK");
    changes.pending.clear();
  } else if (!database_.connection_->inTransaction()) {
    // SQLite has rolled everything back already: its savepoints are gone.
    changes.savepoints.pop_back();
    changes.pending.clear();
  } else {
    // The savepoint's marks leave the stack even when SQLite refuses the rollback.
    std::set<std::string> before = std::move(changes.savepoints.back());
    changes.savepoints.pop_back();
    const std::string name = "velmo_" + std::to_string(depth_);
    database_.connection_->execute("ROLLBACK TO " + name);
    database_.connection_->execute("RELEASE " + name);
    changes.pending = std::move(before);
  }
  changes.lastTable.clear();
}

}  // namespace velmo
