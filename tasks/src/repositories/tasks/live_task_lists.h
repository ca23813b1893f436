#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/local_db/local_database.h"
#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/task_list.h"

namespace velmo {

// What the live task streams of one repository share. The repository owns it;
// its streams hold it and the database weakly, so destroying either ends them
// (nothing more is delivered) and never leaves a stream reading freed memory.
class LiveTaskLists : public std::enable_shared_from_this<LiveTaskLists> {
 public:
  LiveTaskLists(LocalDatabase& database, LocalTaskScope scope);

  // The rows of a "SELECT * FROM tasks ... ORDER BY ..." statement, hydrated,
  // as whole snapshots; errors as task failures; unchanged tasks kept.
  Observable<TaskList> watchList(SqlExpression select);

  // The task as readTask reads it, after any commit touching one of its tables;
  // equal results are not repeated.
  Observable<std::optional<Task>> watchTask(std::string id);

  std::optional<Task> readTask(const std::string& id);
  // One task per row, in row order, with at most five queries in all.
  std::vector<Task> hydrate(const std::vector<TaskRow>& rows);

 private:
  LocalDatabase& database_;
  std::weak_ptr<const void> databaseAlive_;
  LocalTaskScope scope_;
};

}  // namespace velmo
