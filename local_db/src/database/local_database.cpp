#include "velmo/local_db/local_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <utility>

#include "ascii_lower_case.h"
#include "database/database_file.h"
#include "velmo/base/error_reporting.h"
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
  std::function<void(const std::shared_ptr<const WrittenRows>&)> rerun;
  // The last commit its own reading already saw; announcements up to it skip it.
  std::uint64_t seenCommit = 0;
};

// Follows the rows written on the connection through SQLite's hooks. The
// pre-update hook sees every row change, those of triggers and extensions
// included (and, unlike the update hook, those of DELETE without WHERE).
struct LocalDatabase::ChangeTracker {
  sqlite3* db = nullptr;
  WrittenRows pending;    // written by the open transaction
  WrittenRows committed;  // committed, not yet announced
  std::vector<WrittenRows> savepoints;
  std::map<std::string, int> trackedColumns;  // table to the column index whose values are reported

  // The last table marked, so that repeats find their entry cheaply. Kept by
  // value: SQLite's pointer to a table name dies with a schema change in the
  // transaction, and a new table's name may then take its place.
  std::string lastTable;
  WrittenTable* lastEntry = nullptr;
  int lastColumn = -1;

  std::uint64_t commitCount = 0;  // commits so far

  std::map<std::uint64_t, std::shared_ptr<Watcher>> watchers;
  std::uint64_t nextWatcherId = 1;
  std::deque<std::uint64_t> firstRuns;  // new watchers waiting for their first value

  void forgetLastTable() {
    lastTable.clear();
    lastEntry = nullptr;
  }

  // The old or new value of the tracked column, when it has one.
  static void addKey(WrittenTable& entry, sqlite3* db, int column, bool old) {
    sqlite3_value* value = nullptr;
    const int result = old ? sqlite3_preupdate_old(db, column, &value) : sqlite3_preupdate_new(db, column, &value);
    if (result != SQLITE_OK || !value) return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (text) entry.addKey(std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value))));
  }

  static void onPreUpdate(void* self, sqlite3* db, int operation, const char*, const char* table,
                          sqlite3_int64 oldRowid, sqlite3_int64 newRowid) {
    auto* tracker = static_cast<ChangeTracker*>(self);
    if (!tracker->lastEntry || tracker->lastTable != table) {
      const std::string name = asciiLowerCase(table);
      tracker->lastTable = table;
      tracker->lastEntry = &tracker->pending.tables[name];
      const auto tracked = tracker->trackedColumns.find(name);
      tracker->lastColumn = tracked == tracker->trackedColumns.end() ? -1 : tracked->second;
    }
    WrittenTable& entry = *tracker->lastEntry;
    if (operation != SQLITE_INSERT) entry.addRowid(oldRowid);
    if (operation == SQLITE_INSERT || (operation == SQLITE_UPDATE && newRowid != oldRowid)) entry.addRowid(newRowid);
    if (tracker->lastColumn < 0 || !entry.keys) return;
    if (operation != SQLITE_INSERT) addKey(entry, db, tracker->lastColumn, true);
    if (operation != SQLITE_DELETE) addKey(entry, db, tracker->lastColumn, false);
  }

  static int onCommit(void* self) {
    auto* tracker = static_cast<ChangeTracker*>(self);
    ++tracker->commitCount;
    tracker->pending.throughCommit = tracker->commitCount;
    tracker->committed.merge(tracker->pending);
    tracker->pending = {};
    tracker->forgetLastTable();
    return 0;
  }

  static void onRollback(void* self) {
    auto* tracker = static_cast<ChangeTracker*>(self);
    tracker->pending = {};
    tracker->forgetLastTable();
  }
};

LocalDatabase::LocalDatabase(std::shared_ptr<SqliteConnection> connection, UtcClock clock,
                             RawTableSyncHook rawTableSyncHook)
    : connection_(std::move(connection)),
      clock_(std::move(clock)),
      rawTableSyncHook_(std::move(rawTableSyncHook)),
      changes_(std::make_unique<ChangeTracker>()) {
  sqlite3* db = connection_->handle();
  changes_->db = db;
  sqlite3_preupdate_hook(db, &ChangeTracker::onPreUpdate, changes_.get());
  sqlite3_commit_hook(db, &ChangeTracker::onCommit, changes_.get());
  sqlite3_rollback_hook(db, &ChangeTracker::onRollback, changes_.get());
}

LocalDatabase::~LocalDatabase() {
  // The connection belongs to one thread: a database dropped elsewhere is a bug.
  if (connection_->isOpen()) connection_->requireOwnerThread();
  close();
}

void LocalDatabase::close() {
  if (state_ == OpenState::shut) return;
  if (connection_->isOpen()) connection_->requireOwnerThread();
  state_ = OpenState::shut;
  // Taken out first: freeing a watcher may free what holds another watch,
  // whose subscription then erases from the map, which must not be mid-clear.
  const auto watchers = std::exchange(changes_->watchers, {});
  changes_->firstRuns.clear();
  attachments_.clear();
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

Observable<std::shared_ptr<const WrittenRows>> LocalDatabase::watchWrites(std::set<std::string> tables) {
  using Written = std::shared_ptr<const WrittenRows>;
  return Observable<Written>([self = std::weak_ptr<LocalDatabase*>(self_), tables = std::move(tables)](
                                 Observer<Written> observer) {
    const auto database = self.lock();
    if (!database) return Subscription();
    return (*database)->addWatcher(tables, [observer](const Written& written) { observer.value(written); });
  });
}

void LocalDatabase::trackColumn(const std::string& table, const std::string& column) {
  ensureOpen();
  for (const auto& row : connection_->select("SELECT cid, name FROM pragma_table_info(?)", {table})) {
    if (row[1].textView() == column) {
      changes_->trackedColumns[asciiLowerCase(table)] = static_cast<int>(row[0].integer().value_or(0));
      changes_->forgetLastTable();
      return;
    }
  }
  throw ArgumentError("No column " + column + " in table " + table + ".");
}

bool LocalDatabase::hasUnannouncedWrites() const {
  return !changes_->committed.tables.empty() || !changes_->pending.tables.empty();
}

Subscription LocalDatabase::addWatcher(std::set<std::string> tables, std::function<void(const std::shared_ptr<const WrittenRows>&)> rerun) {
  ensureOpen();
  const std::uint64_t id = changes_->nextWatcherId++;
  changes_->watchers.emplace(id, std::make_shared<Watcher>(Watcher{std::move(tables), std::move(rerun)}));
  // Made before the first run, so a first run that fails cannot leave a watcher behind.
  Subscription subscription([self = std::weak_ptr<LocalDatabase*>(self_), id] {
    if (const auto database = self.lock()) (*database)->changes_->watchers.erase(id);
  });
  changes_->firstRuns.push_back(id);
  deliverTableUpdates();
  return subscription;
}

void LocalDatabase::releaseNotifications() {
  if (notificationHolds_ > 0) --notificationHolds_;
  deliverTableUpdates();
}

bool LocalDatabase::mayAnnounce() const {
  return notificationHolds_ == 0 && transactionDepth_ == 0 && !connection_->inTransaction() &&
         state_ != OpenState::shut;
}

namespace {

void runGuarded(const std::function<void(const std::shared_ptr<const WrittenRows>&)>& rerun,
                const std::shared_ptr<const WrittenRows>& written) {
  try {
    rerun(written);
  } catch (...) {
    reportUnexpectedError(std::current_exception(), "a watched query failed while delivering");
  }
}

}  // namespace

bool LocalDatabase::postAnnouncement() {
  if (announcementPosted_) return false;
  announcementPosted_ = true;
  bool ranAtOnce = false;
  postingAnnouncement_ = &ranAtOnce;
  announcer_->post([self = std::weak_ptr<LocalDatabase*>(self_)] {
    const auto database = self.lock();
    if (!database) return;
    LocalDatabase& db = **database;
    db.announcementPosted_ = false;
    if (db.postingAnnouncement_) {  // an inline scheduler: the delivery running now announces
      *db.postingAnnouncement_ = true;
      return;
    }
    db.announcing_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{db.announcing_};
    db.deliverTableUpdates();
  });
  postingAnnouncement_ = nullptr;
  return ranAtOnce;
}

void LocalDatabase::deliverTableUpdates() {
  if (delivering_) return;  // the running delivery picks the new work up when the current callback returns
  delivering_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{delivering_};

  auto& changes = *changes_;
  for (;;) {
    if (!changes.firstRuns.empty()) {
      const std::uint64_t id = changes.firstRuns.front();
      changes.firstRuns.pop_front();
      const auto found = changes.watchers.find(id);
      if (found == changes.watchers.end()) continue;
      const auto watcher = found->second;
      // Committed work not yet announced is in what it reads now.
      watcher->seenCommit = changes.commitCount;
      runGuarded(watcher->rerun, {});
      continue;
    }
    if (changes.committed.tables.empty() || !mayAnnounce()) break;
    if (announcer_ && !announcing_ && !postAnnouncement()) break;
    // One shared copy for every watcher of this announcement.
    const auto written = std::make_shared<const WrittenRows>(std::exchange(changes.committed, {}));
    const TableUpdate update = written->tableNames();
    const auto watchers = changes.watchers;  // watchers may come and go while we deliver
    for (const auto& [id, watcher] : watchers) {
      if (!changes.watchers.contains(id) || watcher->seenCommit >= written->throughCommit ||
          !intersects(watcher->tables, update)) {
        continue;
      }
      runGuarded(watcher->rerun, written);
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
    changes.pending = {};
  } else if (!database_.connection_->inTransaction()) {
    // SQLite has rolled everything back already: its savepoints are gone.
    changes.savepoints.pop_back();
    changes.pending = {};
  } else {
    // The savepoint's marks leave the stack even when SQLite refuses the rollback.
    WrittenRows before = std::move(changes.savepoints.back());
    changes.savepoints.pop_back();
    const std::string name = "velmo_" + std::to_string(depth_);
    database_.connection_->execute("ROLLBACK TO " + name);
    database_.connection_->execute("RELEASE " + name);
    changes.pending = std::move(before);
  }
  changes.forgetLastTable();
}

}  // namespace velmo
