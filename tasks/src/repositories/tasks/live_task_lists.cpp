/*
 * Serves live task lists and single tasks as observables over the local database. A shared
 * TaskCache keeps hydrated tasks by rowid and follows writes to the task tables. It marks entries
 * stale, by rowid or all at once, under a rising generation, so a list can ask what went stale
 * since it last looked. Each watchList subscription whose statement can be split gets a
 * PatchedTaskList: it reads ORDER BY keys and rowids, takes current tasks from the cache, and on a
 * write re-reads only the touched rows and splices them in by key. Other statements, and single
 * tasks, are re-read whole.
 */
#include "live_task_lists.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "id_list.h"
#include "velmo/local_db/sql_ordering.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/mappers/task_mapper.h"
#include "velmo/tasks/repositories/repository_streams.h"

namespace velmo {
namespace {

// The tables a task's own stream follows, and what its hydration reads.
const std::set<std::string> kTaskTables = {"tasks", "task_tags", "tags", "task_checklist_items",
                                           "task_attachments", "recurrence_rules"};

// Child tables whose written rows name their task in task_id.
constexpr const char* kTaskChildTables[] = {"task_tags", "task_checklist_items", "task_attachments"};

// Misses mapped and hydrated per batch; this also bounds the rowid list sent in one statement.
constexpr std::size_t kHydrationBatch = 2000;
// How many stalings staleSince can look back over; a list that falls further behind reads itself
// whole.
constexpr std::size_t kStalingsKept = 64;

// Rowids are integers, so the JSON array needs no escaping and fits kInIdList directly.
std::string rowidList(const std::vector<std::int64_t>& rowids) { return nlohmann::json(rowids).dump(); }

}  // namespace

// --- The shared cache --------------------------------------------------------

TaskCache::TaskCache(LocalDatabase& database, LocalTaskScope scope) : database_(database), scope_(std::move(scope)) {}

// Does nothing while already following. The weak pointer keeps the subscription from holding the
// cache alive. The tracked columns are the keys onWritten reads from child, tag and rule writes.
void TaskCache::follow(const std::weak_ptr<TaskCache>& self) {
  if (following_.active()) return;
  for (const char* table : kTaskChildTables) database_.trackColumn(table, "task_id");
  database_.trackColumn("tags", "id");
  database_.trackColumn("recurrence_rules", "id");
  following_ = database_.watchWrites(kTaskTables).subscribe([self](const std::shared_ptr<const WrittenRows>& written) {
    if (const auto cache = self.lock(); cache && written) cache->onWritten(*written);
  });
}

// Cached tasks are used or stored only when no transaction is open and every write has been
// announced; otherwise a write not yet seen by onWritten could leave a cached task out of date.
bool TaskCache::isCurrent() const {
  return following_.active() && !database_.connection().inTransaction() && !database_.hasUnannouncedWrites();
}

// Collects rowids to mark stale. `everything` is set whenever a table reports a write without
// rowids or keys, because the touched tasks cannot then be named.
void TaskCache::onWritten(const WrittenRows& written) {
  std::vector<std::int64_t> stale;
  std::vector<std::string> taskIds;
  bool everything = false;
  if (const WrittenTable* tasks = written.find("tasks")) {
    if (tasks->rowids) {
      stale.insert(stale.end(), tasks->rowids->begin(), tasks->rowids->end());
    } else {
      everything = true;
    }
  }
  for (const char* table : kTaskChildTables) {
    const WrittenTable* children = written.find(table);
    if (!children) continue;
    if (!children->keys) {
      everything = true;
      continue;
    }
    taskIds.insert(taskIds.end(), children->keys->begin(), children->keys->end());
  }
  // The task lookup runs only when the cache holds entries and no wholesale staling is already
  // due.
  if (!everything && !taskIds.empty() && !byRowid_.empty()) {
    // The tasks of written children, found by id (an index lookup each).
    database_.forEachRow(std::string("SELECT rowid FROM tasks WHERE id") + kInIdList, {idListArgument(taskIds)},
                         [&](const StatementRow& row) { stale.push_back(row[0].integer().value_or(0)); });
  }
  // Tags and rules are named by many tasks: look for their holders.
  const WrittenTable* tags = written.find("tags");
  const WrittenTable* rules = written.find("recurrence_rules");
  // A keyless write could touch any tag or rule, so every task is marked.
  if ((tags && !tags->keys) || (rules && !rules->keys)) everything = true;
  if (!everything && (tags || rules)) {
    // `keys` is present for any table found here, since a keyless write has already set
    // `everything`.
    const std::set<std::string> tagIds = tags ? std::set<std::string>(tags->keys->begin(), tags->keys->end())
                                              : std::set<std::string>{};
    const std::set<std::string> ruleIds = rules ? std::set<std::string>(rules->keys->begin(), rules->keys->end())
                                                : std::set<std::string>{};
    // Only cached tasks are checked, so a task outside the cache is not recorded here for a tag or
    // rule change.
    for (const auto& [rowid, entry] : byRowid_) {
      const bool namesTag = std::any_of(entry.task->tagIds.begin(), entry.task->tagIds.end(),
                                        [&](const std::string& id) { return tagIds.contains(id); });
      if (namesTag || (entry.ruleId && ruleIds.contains(*entry.ruleId))) stale.push_back(rowid);
    }
  }
  if (everything) {
    markAllStale();
  } else if (!stale.empty()) {
    markStale(std::move(stale));
  }
  // Runs after every batch of writes, but does work only when the size threshold is crossed.
  prune();
}

// Records every given rowid, cached or not, so lists holding those rows still learn of the change
// through staleSince.
void TaskCache::markStale(std::vector<std::int64_t> rowids) {
  for (const std::int64_t rowid : rowids) {
    if (const auto found = byRowid_.find(rowid); found != byRowid_.end()) found->second.stale = true;
  }
  stalings_.push_back({++generation_, std::move(rowids), false});
  // The oldest record falls off once more than kStalingsKept are kept.
  if (stalings_.size() > kStalingsKept) stalings_.pop_front();
}

void TaskCache::markAllStale() {
  for (auto& [rowid, entry] : byRowid_) entry.stale = true;
  // A wholesale record carries no rowids; staleSince answers none for any generation before it.
  stalings_.push_back({++generation_, {}, true});
  if (stalings_.size() > kStalingsKept) stalings_.pop_front();
}

// Emptying the entries also bumps the generation, so every list reads itself whole next time.
void TaskCache::clear() {
  byRowid_.clear();
  markAllStale();
}

void TaskCache::prune() {
  // Drop what no list holds any more, once the cache has grown well past its last size.
  if (byRowid_.size() <= 2 * sizeAfterPrune_ + 1024) return;
  // A use count of 1 means only the cache holds the task: no list entry or sent snapshot still
  // refers to it.
  std::erase_if(byRowid_, [](const auto& entry) { return entry.second.task.use_count() == 1; });
  sizeAfterPrune_ = byRowid_.size();
}

// Rowids staled after `generation`: empty when nothing happened since, none when the kept records
// do not reach back or include a wholesale staling. With records 5 to 68 kept, a list at
// generation 4 is served (5 = 4+1), but one at 3 is not.
std::optional<std::vector<std::int64_t>> TaskCache::staleSince(std::uint64_t generation) const {
  if (generation == generation_) return std::vector<std::int64_t>{};
  // The generation right after the caller's must still be kept, or some stalings were lost.
  if (stalings_.empty() || stalings_.front().generation > generation + 1) return std::nullopt;
  std::vector<std::int64_t> rowids;
  for (const Staling& staling : stalings_) {
    if (staling.generation <= generation) continue;
    if (staling.everything) return std::nullopt;
    rowids.insert(rowids.end(), staling.rowids.begin(), staling.rowids.end());
  }
  return rowids;
}

// None while the cache is not current, so callers fall back to reading the row.
std::shared_ptr<const Task> TaskCache::cached(std::int64_t rowid) const {
  if (!isCurrent()) return nullptr;
  const auto found = byRowid_.find(rowid);
  return found == byRowid_.end() || found->second.stale ? nullptr : found->second.task;
}

std::vector<std::shared_ptr<const Task>> TaskCache::hydrate(const std::vector<std::int64_t>& rowids,
                                                            std::vector<MappedTaskRow>& rows) {
  // Taken before loading children; when not current, tasks are still built and returned but not
  // stored.
  const bool current = isCurrent();
  loadTaskChildren(database_, scope_, rows);
  std::vector<std::shared_ptr<const Task>> tasks;
  tasks.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // rowids and rows run in parallel: rows[i] belongs to rowids[i].
    const std::int64_t rowid = rowids[i];
    const auto found = byRowid_.find(rowid);
    // An equal task keeps its object, so screens can tell unchanged tasks by identity.
    std::shared_ptr<const Task> shared = found != byRowid_.end() && *found->second.task == rows[i].task
                                             ? found->second.task
                                             : std::make_shared<const Task>(std::move(rows[i].task));
    if (current) byRowid_[rowid] = Entry{shared, std::move(rows[i].recurrenceRuleId), false};
    tasks.push_back(std::move(shared));
  }
  return tasks;
}

// --- One live list -----------------------------------------------------------

namespace {

// The list's statement cut into what a patch needs; none when it cannot be patched.
struct PatchableQuery {
  std::vector<OrderTerm> terms;
  std::string keysSelect;       // "SELECT <keys>, rowid FROM ... WHERE ..."
  std::string wholeRowsSelect;  // the same with the columns a task is read from
  SqlArgs keysArgs;        // up to the WHERE clause
  std::string orderBy;
  SqlArgs orderArgs;

  // Only a plain SELECT of * or tasks.* from tasks with an ORDER BY that parses qualifies. The
  // ORDER BY expressions are selected as velmo_key0, velmo_key1 and so on, followed by the rowid,
  // so a patch can place rows by key.
  static std::optional<PatchableQuery> of(const SqlExpression& select) {
    auto parts = splitSelect(select.sql, select.args);
    if (!parts) return std::nullopt;
    auto terms = parseOrderBy(parts->orderBy);
    const std::string& from = parts->from;
    const bool fromTasks = from == "tasks" || from.starts_with("tasks ") || from == "\"tasks\"";
    if (!terms || !fromTasks || (parts->columns != "*" && parts->columns != "tasks.*")) return std::nullopt;
    PatchableQuery query;
    query.keysSelect = "SELECT ";
    for (std::size_t i = 0; i < terms->size(); ++i) {
      query.keysSelect += (*terms)[i].expression + " AS velmo_key" + std::to_string(i) + ", ";
    }
    query.wholeRowsSelect = query.keysSelect + "tasks.rowid AS velmo_rowid, " + TaskRecordReader::selectList() +
                            " FROM " + from + " WHERE (" + parts->where + ")";
    query.keysSelect += "tasks.rowid AS velmo_rowid FROM " + from + " WHERE (" + parts->where + ")";
    // The keys repeat the ORDER BY's expressions, and with them its arguments.
    query.keysArgs = parts->orderArgs;
    // Arguments follow the text's order: key expressions, then FROM, then WHERE.
    query.keysArgs.insert(query.keysArgs.end(), parts->fromArgs.begin(), parts->fromArgs.end());
    query.keysArgs.insert(query.keysArgs.end(), parts->whereArgs.begin(), parts->whereArgs.end());
    query.terms = std::move(*terms);
    query.orderBy = " ORDER BY " + parts->orderBy;
    query.orderArgs = std::move(parts->orderArgs);
    return query;
  }
};

// One row of a list: its rowid, its ORDER BY values as read, and its task.
struct ListEntry {
  std::int64_t rowid;
  std::vector<SqlValue> keys;
  std::shared_ptr<const Task> task;
};

// The state of one subscription: its entries in order, kept up to date.
class PatchedTaskList {
 public:
  PatchedTaskList(std::shared_ptr<TaskCache> cache, LocalDatabase& database, PatchableQuery query)
      : cache_(std::move(cache)), database_(database), query_(std::move(query)) {}

  std::set<std::string> tablesRead() const {
    // Taken from the keys statement with its ORDER BY, so joined or subqueried tables count among
    // those the list depends on.
    return database_.connection().tablesReadBy(query_.keysSelect + query_.orderBy);
  }

  // The snapshot after the writes (none: read everything); none when unchanged.
  std::optional<TaskList> refresh(const WrittenRows* written, const std::set<std::string>& tablesRead) {
    // Reads the whole list when there are no written rows, nothing is loaded yet, or the patch
    // gives up; otherwise it uses whether the patch moved anything.
    const bool changed = !written || !loaded_ || !patch(*written, tablesRead) ? readAll() : applied_;
    // The first refresh always sends, even an empty list.
    if (sent_ && !changed) return std::nullopt;
    sent_ = true;
    TaskList list;
    list.reserve(entries_.size());
    for (const ListEntry& entry : entries_) list.push_back(entry.task);
    return list;
  }

  // Makes the next refresh read everything, as after an error.
  void forget() { loaded_ = false; }

 private:
  // Rows the cache does not hold: their places in the list, rowids and, once
  // read, their mapped rows.
  struct Misses {
    std::vector<std::size_t> positions;
    std::vector<std::int64_t> rowids;
    std::vector<MappedTaskRow> rows;
  };

  // Reads the rows of the statement (with the extra condition) in its order:
  // the ORDER BY values and rowid of each, and its task from the cache. With
  // `wholeRows` (nothing cached yet) the same statement maps each row too;
  // otherwise the rows the cache misses are read by rowid afterwards. Missing
  // tasks are hydrated in batches.
  std::vector<ListEntry> readRows(const std::string& extraCondition, const SqlArgs& extraArgs, bool wholeRows) {
    // Arguments follow the SQL text: keys, FROM and WHERE, then the extra condition's, then the
    // ORDER BY's.
    SqlArgs args = query_.keysArgs;
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.insert(args.end(), query_.orderArgs.begin(), query_.orderArgs.end());
    const std::size_t keyCount = query_.terms.size();
    std::vector<ListEntry> entries;
    Misses misses;
    std::optional<TaskRecordReader> reader;
    const auto onRow = [&](const StatementRow& row) {
      ListEntry entry;
      entry.keys.reserve(keyCount);
      for (std::size_t i = 0; i < keyCount; ++i) entry.keys.push_back(row[i].copy());
      // The rowid follows the keys, at column keyCount.
      entry.rowid = row[keyCount].integer().value_or(0);
      entry.task = cache_->cached(entry.rowid);
      if (!entry.task) {
        misses.positions.push_back(entries.size());
        misses.rowids.push_back(entry.rowid);
        if (wholeRows) misses.rows.push_back(mapRow(reader, row));
      }
      entries.push_back(std::move(entry));
      // With whole rows, a full batch is hydrated during the read, so mapped rows never pile up
      // past kHydrationBatch.
      if (wholeRows && misses.rows.size() == kHydrationBatch) hydrate(misses, entries);
    };
    const std::string sql = (wholeRows ? query_.wholeRowsSelect : query_.keysSelect) + extraCondition + query_.orderBy;
    database_.forEachRow(sql, args, onRow);
    if (wholeRows) {
      hydrate(misses, entries);
      return entries;
    }
    readByRowid(std::move(misses), entries);
    return entries;
  }

  // Reads the missed rows by rowid, a batch at a time, in rowid order (the
  // table's own order, so each of its pages is read once), and hydrates them.
  void readByRowid(Misses all, std::vector<ListEntry>& entries) {
    std::vector<std::size_t> byRowid(all.rowids.size());
    std::iota(byRowid.begin(), byRowid.end(), std::size_t{0});
    // Sorts indices rather than the misses, so each position stays paired with its rowid.
    std::sort(byRowid.begin(), byRowid.end(), [&](std::size_t a, std::size_t b) { return all.rowids[a] < all.rowids[b]; });
    static const std::string byRowidSelect = "SELECT tasks.rowid AS velmo_rowid, " + TaskRecordReader::selectList() +
                                             " FROM tasks WHERE tasks.rowid" + kInIdList;
    Misses batch;
    std::optional<TaskRecordReader> rowReader;
    for (std::size_t start = 0; start < byRowid.size(); start += kHydrationBatch) {
      const std::size_t end = std::min(byRowid.size(), start + kHydrationBatch);
      for (std::size_t m = start; m < end; ++m) {
        batch.positions.push_back(all.positions[byRowid[m]]);
        batch.rowids.push_back(all.rowids[byRowid[m]]);
      }
      // The statement may return rows in any order; slot maps each rowid back to its place in the
      // batch.
      std::unordered_map<std::int64_t, std::size_t> slot;
      slot.reserve(batch.rowids.size());
      for (std::size_t i = 0; i < batch.rowids.size(); ++i) slot.emplace(batch.rowids[i], i);
      batch.rows.resize(batch.rowids.size());
      std::size_t found = 0;
      database_.forEachRow(byRowidSelect, {rowidList(batch.rowids)}, [&](const StatementRow& row) {
        batch.rows[slot.at(row[0].integer().value_or(0))] = mapRow(rowReader, row);
        ++found;
      });
      // A row gone since its keys were read would leave a hole; the error reaches watchList, which
      // forgets the list so the next write reads it whole.
      if (found != batch.rowids.size()) throw StateError("A task row changed while its list was read.");
      hydrate(batch, entries);
    }
  }

  // The row's task, its children still to load; the reader finds the columns
  // at the statement's first row.
  static MappedTaskRow mapRow(std::optional<TaskRecordReader>& reader, const StatementRow& row) {
    // Built once from the first row's column names and reused for later rows.
    if (!reader) reader.emplace(row.names());
    return {reader->read(row), reader->recurrenceRuleId(row)};
  }

  void hydrate(Misses& misses, std::vector<ListEntry>& entries) {
    const auto tasks = cache_->hydrate(misses.rowids, misses.rows);
    for (std::size_t m = 0; m < tasks.size(); ++m) entries[misses.positions[m]].task = tasks[m];
    // Cleared, not freed: the next batch fills the same buffers.
    misses.positions.clear();
    misses.rowids.clear();
    misses.rows.clear();
  }

  bool readAll() {
    // Recorded before reading, so stalings that arrive during the read are seen by the next patch.
    seenGeneration_ = cache_->generation();
    // Rows are mapped in the same pass only when the cache is empty, where every row would miss
    // anyway.
    std::vector<ListEntry> entries = readRows("", {}, cache_->isEmpty());
    // Compared with the last entries sent, also across an error in between.
    const bool same = sent_ && entries.size() == entries_.size() &&
                      std::equal(entries.begin(), entries.end(), entries_.begin(),
                                 [](const ListEntry& a, const ListEntry& b) { return a.task == b.task; });
    entries_ = std::move(entries);
    members_.clear();
    for (const ListEntry& entry : entries_) members_.insert(entry.rowid);
    loaded_ = true;
    return !same;
  }

  // Puts the written rows in place; false when the list must be read whole.
  bool patch(const WrittenRows& written, const std::set<std::string>& tablesRead) {
    applied_ = false;
    for (const auto& [table, rows] : written.tables) {
      // A write to any other table the statement reads can change membership or order in ways
      // rowids cannot show.
      if (table != "tasks" && tablesRead.contains(table)) return false;
    }
    std::vector<std::int64_t> dirty;
    if (const WrittenTable* tasks = written.find("tasks")) {
      // Tasks written without rowids cannot be named, so the list is read whole.
      if (!tasks->rowids) return false;
      dirty = *tasks->rowids;
    }
    const auto stale = cache_->staleSince(seenGeneration_);
    if (!stale) return false;
    seenGeneration_ = cache_->generation();
    // Stalings from child, tag and rule writes matter only for rows already in the list; rows that
    // newly match arrive through the tasks rowids.
    for (const std::int64_t rowid : *stale) {
      if (members_.contains(rowid)) dirty.push_back(rowid);
    }
    if (dirty.empty()) return true;
    if (dirty.size() > WrittenTable::kListLimit) return false;
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());

    // Re-reads the dirty rows through the list's own statement, so a row that no longer matches
    // does not come back and ends up removed.
    std::vector<ListEntry> fresh =
        readRows(std::string(" AND tasks.rowid") + kInIdList, {rowidList(dirty)}, false);
    const std::unordered_set<std::int64_t> dirtySet(dirty.begin(), dirty.end());
    std::vector<std::shared_ptr<const Task>> before;
    std::vector<ListEntry> removed;
    std::erase_if(entries_, [&](ListEntry& entry) {
      if (!dirtySet.contains(entry.rowid)) return false;
      members_.erase(entry.rowid);
      removed.push_back(std::move(entry));
      return true;
    });
    for (ListEntry& entry : fresh) {
      // upper_bound puts a row after any with equal keys: with keys [1,3,3,5], a new 3 goes at
      // index 3, before the 5.
      const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, [&](const ListEntry& a, const ListEntry& b) {
        return compareOrderKeys(query_.terms, a.keys, b.keys) < 0;
      });
      members_.insert(entry.rowid);
      entries_.insert(at, std::move(entry));
    }
    // A write that changed nothing the list shows leaves applied_ false, so no snapshot is sent.
    applied_ = !sameEntries(removed, fresh);
    return true;
  }

  // Whether the re-read rows are the ones removed, same task objects, same
  // places (a write that changed nothing the list shows).
  bool sameEntries(const std::vector<ListEntry>& removed, const std::vector<ListEntry>& fresh) const {
    if (removed.size() != fresh.size()) return false;
    for (const ListEntry& entry : fresh) {
      const auto found = std::find_if(removed.begin(), removed.end(),
                                      [&](const ListEntry& old) { return old.rowid == entry.rowid; });
      if (found == removed.end() || found->task != entry.task ||
          compareOrderKeys(query_.terms, found->keys, entry.keys) != 0) {
        return false;
      }
    }
    return true;
  }

  std::shared_ptr<TaskCache> cache_;
  LocalDatabase& database_;
  PatchableQuery query_;
  std::vector<ListEntry> entries_;
  std::unordered_set<std::int64_t> members_;
  // Generation of the cache at the last full read or patch.
  std::uint64_t seenGeneration_ = 0;
  bool loaded_ = false;
  bool sent_ = false;
  // Whether the last patch changed the entries.
  bool applied_ = false;
};

}  // namespace

// --- The streams -------------------------------------------------------------

LiveTaskLists::LiveTaskLists(LocalDatabase& database, LocalTaskScope scope)
    : database_(database),
      databaseAlive_(database.lifetime()),
      scope_(scope),
      cache_(std::make_shared<TaskCache>(database, std::move(scope))) {}

std::vector<Task> LiveTaskLists::hydrate(const std::vector<TaskRow>& rows) {
  return hydrateTaskRows(database_, scope_, rows);
}

std::optional<Task> LiveTaskLists::readTask(const std::string& id) {
  auto rows = database_.tasks().select("WHERE id = ? AND access_scope_id = ?", {id, scope_.accessScopeId});
  if (rows.empty()) return std::nullopt;
  // Returns none when the id does not exist in this access scope.
  return std::move(hydrate(rows).front());
}

Observable<TaskList> LiveTaskLists::watchList(SqlExpression select) {
  auto query = PatchableQuery::of(select);
  if (!query) return watchUnpatched(std::move(select));
  return Observable<TaskList>([weak = weak_from_this(), query = std::move(*query)](Observer<TaskList> out) {
    const auto self = weak.lock();
    if (!self || self->databaseAlive_.expired()) return Subscription();
    // Following starts before the first read, so the cache records writes the list will later ask
    // about.
    self->cache_->follow(self->cache_);
    auto list = std::make_shared<PatchedTaskList>(self->cache_, self->database_, query);
    // Computed once per subscription and shared with every refresh.
    auto tables = std::make_shared<const std::set<std::string>>(list->tablesRead());
    return self->database_.watchWrites(*tables).subscribe(
        [weak, list, tables, out](const std::shared_ptr<const WrittenRows>& written) {
          // Writes arriving after the repository is gone are dropped.
          if (weak.expired()) return;
          std::optional<TaskList> snapshot;
          try {
            snapshot = list->refresh(written.get(), *tables);
          } catch (...) {
            // Errors reach the observer; the next write then reads the list whole.
            list->forget();
            out.error(asTaskFailure(std::current_exception()));
            return;
          }
          if (snapshot) out.value(*snapshot);
        });
  });
}

Observable<TaskList> LiveTaskLists::watchUnpatched(SqlExpression select) {
  Observable<TaskList> tasks([weak = weak_from_this(), select = std::move(select)](Observer<TaskList> out) {
    const auto self = weak.lock();
    if (!self || self->databaseAlive_.expired()) return Subscription();
    // Holds only a weak pointer, so a pending re-read cannot keep the repository alive.
    std::function<TaskList()> read = [weak, select] {
      const auto lists = weak.lock();
      if (!lists) throw StateError("The task repository is gone.");
      return makeTaskList(lists->hydrate(lists->database_.tasks().query(select.sql, select.args)));
    };
    return self->database_.watchQuery(select.sql, std::move(read))
        .subscribe(
            [out, weak](const TaskList& list) {
              if (!weak.expired()) out.value(list);
            },
            [out, weak](std::exception_ptr error) {
              if (!weak.expired()) out.error(asTaskFailure(error));
            });
  });
  return shareUnchangedTasks(std::move(tasks));
}

Observable<std::optional<Task>> LiveTaskLists::watchTask(std::string id) {
  Observable<std::optional<Task>> reads([weak = weak_from_this(), id = std::move(id)](Observer<std::optional<Task>> out) {
    const auto self = weak.lock();
    if (!self || self->databaseAlive_.expired()) return Subscription();
    std::function<std::optional<Task>()> read = [weak, id] {
      const auto lists = weak.lock();
      if (!lists) throw StateError("The task repository is gone.");
      return lists->readTask(id);
    };
    return self->database_.watchTables(kTaskTables, std::move(read))
        .subscribe(
            [out, weak](const std::optional<Task>& task) {
              if (!weak.expired()) out.value(task);
            },
            [out, weak](std::exception_ptr error) {
              if (!weak.expired()) out.error(asTaskFailure(error));
            });
  });
  // Equal consecutive reads are not sent again.
  return reads.distinctUntilChanged();
}

}  // namespace velmo
