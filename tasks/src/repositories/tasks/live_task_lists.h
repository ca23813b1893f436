#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/local_db/local_database.h"
#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/task_list.h"
#include "task_hydration.h"

namespace velmo {

// The hydrated tasks of one repository, shared by all its live lists and kept
// by tasks row (rowid): a task in Today and Anytime is hydrated and held once.
// It follows every commit: a written task row, or a written child row of a
// task (tag link, checklist line, attachment, and the tag or repeat rule it
// names), makes that task stale. A stale task hydrated again and equal by
// value keeps its earlier object. The cache is used only when it is current
// (no transaction open, no committed write still unannounced); otherwise
// tasks are hydrated afresh and not kept.
class TaskCache {
 public:
  TaskCache(LocalDatabase& database, LocalTaskScope scope);

  // Starts following commits (once); before any list reads through it.
  void follow(const std::weak_ptr<TaskCache>& self);

  // The task of the row when the cache holds it, current; else none.
  std::shared_ptr<const Task> cached(std::int64_t rowid) const;
  // Loads the children of the mapped rows (with their rowids) in one batch,
  // keeping the tasks when the cache is current; in row order. The rows'
  // tasks are moved out.
  std::vector<std::shared_ptr<const Task>> hydrate(const std::vector<std::int64_t>& rowids,
                                                   std::vector<MappedTaskRow>& rows);

  // Rowids made stale after the generation; none when everything was.
  std::optional<std::vector<std::int64_t>> staleSince(std::uint64_t generation) const;
  std::uint64_t generation() const { return generation_; }

  bool isEmpty() const { return byRowid_.empty(); }

  // Drops everything (benchmarks measure cold reads with it).
  void clear();

 private:
  struct Entry {
    std::shared_ptr<const Task> task;
    std::optional<std::string> ruleId;
    bool stale = false;
  };
  struct Staling {
    std::uint64_t generation;
    std::vector<std::int64_t> rowids;  // empty with `everything`
    bool everything = false;
  };

  bool isCurrent() const;
  void onWritten(const WrittenRows& written);
  void markStale(std::vector<std::int64_t> rowids);
  void markAllStale();
  void prune();

  LocalDatabase& database_;
  LocalTaskScope scope_;
  Subscription following_;
  std::unordered_map<std::int64_t, Entry> byRowid_;
  std::uint64_t generation_ = 0;
  std::deque<Staling> stalings_;
  std::size_t sizeAfterPrune_ = 0;
};

// What the live task streams of one repository share. The repository owns it;
// its streams hold it and the database weakly, so destroying either ends them
// (nothing more is delivered) and never leaves a stream reading freed memory.
class LiveTaskLists : public std::enable_shared_from_this<LiveTaskLists> {
 public:
  LiveTaskLists(LocalDatabase& database, LocalTaskScope scope);

  // The rows of a "SELECT * FROM tasks ... WHERE ... ORDER BY ..." statement,
  // hydrated, as whole snapshots; errors as task failures; unchanged tasks
  // keep their objects and an unchanged snapshot is not sent again. After a
  // commit, only the task rows it wrote (and the tasks whose children it
  // wrote) are read again, with the list's own condition, and put in place by
  // their ORDER BY values; a commit to another table the statement reads, or
  // too many rows, reads the whole list again.
  Observable<TaskList> watchList(SqlExpression select);

  // The task as readTask reads it, after any commit touching one of its tables;
  // equal results are not repeated.
  Observable<std::optional<Task>> watchTask(std::string id);

  std::optional<Task> readTask(const std::string& id);
  // One task per row, in row order, with at most five queries in all.
  std::vector<Task> hydrate(const std::vector<TaskRow>& rows);

  TaskCache& cache() { return *cache_; }
  LocalDatabase& database() { return database_; }

 private:
  Observable<TaskList> watchUnpatched(SqlExpression select);

  LocalDatabase& database_;
  std::weak_ptr<const void> databaseAlive_;
  LocalTaskScope scope_;
  std::shared_ptr<TaskCache> cache_;
};

}  // namespace velmo
