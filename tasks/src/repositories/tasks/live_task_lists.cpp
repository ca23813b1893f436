#include "live_task_lists.h"

#include <algorithm>
#include <unordered_set>

#include "id_list.h"
#include "task_hydration.h"
#include "velmo/local_db/sql_ordering.h"
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {
namespace {

std::exception_ptr asTaskFailure(std::exception_ptr error) {
  return std::make_exception_ptr(TaskFailureException(mapTaskError(error)));
}

// The tables a task's own stream follows, and what its hydration reads.
const std::set<std::string> kTaskTables = {"tasks", "task_tags", "tags", "task_checklist_items",
                                           "task_attachments", "recurrence_rules"};

// Child tables whose written rows name their task in task_id.
constexpr const char* kTaskChildTables[] = {"task_tags", "task_checklist_items", "task_attachments"};

constexpr std::size_t kHydrationBatch = 2000;
constexpr std::size_t kStalingsKept = 64;

std::string rowidList(const std::vector<std::int64_t>& rowids) { return nlohmann::json(rowids).dump(); }

}  // namespace

// --- The shared cache --------------------------------------------------------

TaskCache::TaskCache(LocalDatabase& database, LocalTaskScope scope) : database_(database), scope_(std::move(scope)) {}

void TaskCache::follow(const std::weak_ptr<TaskCache>& self) {
  if (following_.active()) return;
  for (const char* table : kTaskChildTables) database_.trackColumn(table, "task_id");
  database_.trackColumn("tags", "id");
  database_.trackColumn("recurrence_rules", "id");
  following_ = database_.watchWrites(kTaskTables).subscribe([self](const std::shared_ptr<const WrittenRows>& written) {
    if (const auto cache = self.lock(); cache && written) cache->onWritten(*written);
  });
}

bool TaskCache::isCurrent() const {
  return following_.active() && !database_.connection().inTransaction() && !database_.hasUnannouncedWrites();
}

void TaskCache::onWritten(const WrittenRows& written) {
  std::vector<std::int64_t> stale;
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
    for (const std::string& taskId : *children->keys) {
      if (const auto found = rowidById_.find(taskId); found != rowidById_.end()) stale.push_back(found->second);
    }
  }
  // Tags and rules are named by many tasks: look for their holders.
  const WrittenTable* tags = written.find("tags");
  const WrittenTable* rules = written.find("recurrence_rules");
  if ((tags && !tags->keys) || (rules && !rules->keys)) everything = true;
  if (!everything && (tags || rules)) {
    const std::set<std::string> tagIds = tags ? std::set<std::string>(tags->keys->begin(), tags->keys->end())
                                              : std::set<std::string>{};
    const std::set<std::string> ruleIds = rules ? std::set<std::string>(rules->keys->begin(), rules->keys->end())
                                                : std::set<std::string>{};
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
  prune();
}

void TaskCache::markStale(std::vector<std::int64_t> rowids) {
  for (const std::int64_t rowid : rowids) {
    if (const auto found = byRowid_.find(rowid); found != byRowid_.end()) found->second.stale = true;
  }
  stalings_.push_back({++generation_, std::move(rowids), false});
  if (stalings_.size() > kStalingsKept) stalings_.pop_front();
}

void TaskCache::markAllStale() {
  for (auto& [rowid, entry] : byRowid_) entry.stale = true;
  stalings_.push_back({++generation_, {}, true});
  if (stalings_.size() > kStalingsKept) stalings_.pop_front();
}

void TaskCache::clear() {
  byRowid_.clear();
  rowidById_.clear();
  markAllStale();
}

void TaskCache::prune() {
  // Drop what no list holds any more, once the cache has grown well past its last size.
  if (byRowid_.size() <= 2 * sizeAfterPrune_ + 1024) return;
  std::erase_if(byRowid_, [&](const auto& entry) {
    if (entry.second.task.use_count() > 1) return false;
    rowidById_.erase(entry.second.task->id);
    return true;
  });
  sizeAfterPrune_ = byRowid_.size();
}

std::optional<std::vector<std::int64_t>> TaskCache::staleSince(std::uint64_t generation) const {
  if (generation == generation_) return std::vector<std::int64_t>{};
  if (stalings_.empty() || stalings_.front().generation > generation + 1) return std::nullopt;
  std::vector<std::int64_t> rowids;
  for (const Staling& staling : stalings_) {
    if (staling.generation <= generation) continue;
    if (staling.everything) return std::nullopt;
    rowids.insert(rowids.end(), staling.rowids.begin(), staling.rowids.end());
  }
  return rowids;
}

std::vector<std::shared_ptr<const Task>> TaskCache::tasksFor(
    const std::vector<std::pair<std::int64_t, std::string>>& rows) {
  const bool current = isCurrent();
  std::vector<std::shared_ptr<const Task>> tasks(rows.size());
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto found = current ? byRowid_.find(rows[i].first) : byRowid_.end();
    if (found != byRowid_.end() && !found->second.stale) {
      tasks[i] = found->second.task;
    } else {
      missing.push_back(i);
    }
  }
  for (std::size_t start = 0; start < missing.size(); start += kHydrationBatch) {
    const std::size_t end = std::min(missing.size(), start + kHydrationBatch);
    std::vector<std::string> ids;
    ids.reserve(end - start);
    for (std::size_t m = start; m < end; ++m) ids.push_back(rows[missing[m]].second);
    std::unordered_map<std::string, TaskRow> rowsById;
    for (auto& row : database_.tasks().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList,
                                              {scope_.accessScopeId, idListArgument(ids)})) {
      rowsById.emplace(row.id, std::move(row));
    }
    std::vector<TaskRow> batch;
    batch.reserve(end - start);
    for (std::size_t m = start; m < end; ++m) batch.push_back(rowsById.at(rows[missing[m]].second));
    std::vector<Task> hydrated = hydrateTaskRows(database_, scope_, batch);
    for (std::size_t m = start; m < end; ++m) {
      const auto& [rowid, id] = rows[missing[m]];
      Task& task = hydrated[m - start];
      const auto found = byRowid_.find(rowid);
      std::shared_ptr<const Task> shared = found != byRowid_.end() && *found->second.task == task
                                               ? found->second.task
                                               : std::make_shared<const Task>(std::move(task));
      if (current) {
        if (found != byRowid_.end() && found->second.task->id != id) rowidById_.erase(found->second.task->id);
        byRowid_[rowid] = Entry{shared, batch[m - start].recurrenceRuleId, false};
        rowidById_[id] = rowid;
      }
      tasks[missing[m]] = std::move(shared);
    }
  }
  return tasks;
}

// --- One live list -----------------------------------------------------------

namespace {

// The list's statement cut into what a patch needs; none when it cannot be patched.
struct PatchableQuery {
  std::vector<OrderTerm> terms;
  std::string keysSelect;  // "SELECT <keys>, rowid, id FROM ... WHERE ..."
  SqlArgs keysArgs;        // up to the WHERE clause
  std::string orderBy;
  SqlArgs orderArgs;

  static std::optional<PatchableQuery> of(const SqlExpression& select) {
    auto parts = splitSelect(select.sql, select.args);
    if (!parts) return std::nullopt;
    auto terms = parseOrderBy(parts->orderBy);
    const std::string& from = parts->from;
    const bool fromTasks = from == "tasks" || from.starts_with("tasks ") || from == "\"tasks\"";
    if (!terms || !fromTasks || (parts->columns != "*" && parts->columns != "tasks.*")) return std::nullopt;
    PatchableQuery query;
    query.keysSelect = "SELECT ";
    for (std::size_t i = 0; i < terms->size(); ++i) query.keysSelect += (*terms)[i].expression + ", ";
    query.keysSelect += "tasks.rowid, tasks.id FROM " + from + " WHERE (" + parts->where + ")";
    // The keys repeat the ORDER BY's expressions, and with them its arguments.
    query.keysArgs = parts->orderArgs;
    query.keysArgs.insert(query.keysArgs.end(), parts->fromArgs.begin(), parts->fromArgs.end());
    query.keysArgs.insert(query.keysArgs.end(), parts->whereArgs.begin(), parts->whereArgs.end());
    query.terms = std::move(*terms);
    query.orderBy = " ORDER BY " + parts->orderBy;
    query.orderArgs = std::move(parts->orderArgs);
    return query;
  }
};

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
    return database_.connection().tablesReadBy(query_.keysSelect + query_.orderBy);
  }

  // The snapshot after the writes (none: read everything); none when unchanged.
  std::optional<TaskList> refresh(const WrittenRows* written, const std::set<std::string>& tablesRead) {
    const bool changed = !written || !loaded_ || !patch(*written, tablesRead) ? readAll() : applied_;
    if (sent_ && !changed) return std::nullopt;
    sent_ = true;
    TaskList list;
    list.reserve(entries_.size());
    for (const ListEntry& entry : entries_) list.push_back(entry.task);
    return list;
  }

  void forget() { loaded_ = false; }

 private:
  // Reads the rows of the statement (with the extra condition) in its order.
  std::vector<ListEntry> readRows(const std::string& extraCondition, const SqlArgs& extraArgs) {
    SqlArgs args = query_.keysArgs;
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.insert(args.end(), query_.orderArgs.begin(), query_.orderArgs.end());
    const std::size_t keyCount = query_.terms.size();
    std::vector<ListEntry> entries;
    std::vector<std::pair<std::int64_t, std::string>> rows;
    database_.forEachRow(query_.keysSelect + extraCondition + query_.orderBy, args, [&](const StatementRow& row) {
      ListEntry entry;
      entry.keys.reserve(keyCount);
      for (std::size_t i = 0; i < keyCount; ++i) entry.keys.push_back(row[i].copy());
      entry.rowid = row[keyCount].integer().value_or(0);
      rows.emplace_back(entry.rowid, std::string(row[keyCount + 1].textView().value_or("")));
      entries.push_back(std::move(entry));
    });
    const auto tasks = cache_->tasksFor(rows);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].task = tasks[i];
    return entries;
  }

  bool readAll() {
    seenGeneration_ = cache_->generation();
    std::vector<ListEntry> entries = readRows("", {});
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
      if (table != "tasks" && tablesRead.contains(table)) return false;
    }
    std::vector<std::int64_t> dirty;
    if (const WrittenTable* tasks = written.find("tasks")) {
      if (!tasks->rowids) return false;
      dirty = *tasks->rowids;
    }
    const auto stale = cache_->staleSince(seenGeneration_);
    if (!stale) return false;
    seenGeneration_ = cache_->generation();
    for (const std::int64_t rowid : *stale) {
      if (members_.contains(rowid)) dirty.push_back(rowid);
    }
    if (dirty.empty()) return true;
    if (dirty.size() > WrittenTable::kListLimit) return false;
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());

    std::vector<ListEntry> fresh = readRows(" AND tasks.rowid IN (SELECT value FROM json_each(?))", {rowidList(dirty)});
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
      const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, [&](const ListEntry& a, const ListEntry& b) {
        return compareOrderKeys(query_.terms, a.keys, b.keys) < 0;
      });
      members_.insert(entry.rowid);
      entries_.insert(at, std::move(entry));
    }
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
  std::uint64_t seenGeneration_ = 0;
  bool loaded_ = false;
  bool sent_ = false;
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
  return std::move(hydrate(rows).front());
}

Observable<TaskList> LiveTaskLists::watchList(SqlExpression select) {
  auto query = PatchableQuery::of(select);
  if (!query) return watchUnpatched(std::move(select));
  return Observable<TaskList>([weak = weak_from_this(), query = std::move(*query)](Observer<TaskList> out) {
    const auto self = weak.lock();
    if (!self || self->databaseAlive_.expired()) return Subscription();
    self->cache_->follow(self->cache_);
    auto list = std::make_shared<PatchedTaskList>(self->cache_, self->database_, query);
    auto tables = std::make_shared<const std::set<std::string>>(list->tablesRead());
    return self->database_.watchWrites(*tables).subscribe(
        [weak, list, tables, out](const std::shared_ptr<const WrittenRows>& written) {
          if (weak.expired()) return;
          std::optional<TaskList> snapshot;
          try {
            snapshot = list->refresh(written.get(), *tables);
          } catch (...) {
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
  return reads.distinctUntilChanged();
}

}  // namespace velmo
