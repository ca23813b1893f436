#include "live_task_lists.h"

#include "velmo/tasks/errors/task_failure.h"

namespace velmo {
namespace {

std::exception_ptr asTaskFailure(std::exception_ptr error) {
  return std::make_exception_ptr(TaskFailureException(mapTaskError(error)));
}

// The tables a task's own stream follows.
const std::set<std::string> kTaskTables = {"tasks", "task_tags", "tags", "task_checklist_items",
                                           "task_attachments", "recurrence_rules"};

}  // namespace

LiveTaskLists::LiveTaskLists(LocalDatabase& database, LocalTaskScope scope)
    : database_(database), databaseAlive_(database.lifetime()), scope_(std::move(scope)) {}

std::optional<Task> LiveTaskLists::readTask(const std::string& id) {
  auto rows = database_.tasks().select("WHERE id = ? AND access_scope_id = ?", {id, scope_.accessScopeId});
  if (rows.empty()) return std::nullopt;
  return std::move(hydrate(rows).front());
}

Observable<TaskList> LiveTaskLists::watchList(SqlExpression select) {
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
