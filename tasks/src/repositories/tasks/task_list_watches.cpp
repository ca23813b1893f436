// The live task lists: a watched row query, hydrated, errors as task
// failures, unchanged tasks kept.

#include <array>

#include "velmo/tasks/domain/system_task_list_query.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "project_tasks_query.h"

namespace velmo {
namespace {

using E = SqlExpression;

std::exception_ptr asTaskFailure(std::exception_ptr error) {
  return std::make_exception_ptr(TaskFailureException(mapTaskError(error)));
}

E scopeOf(const LocalTaskScope& scope) { return E::withArgument("\"tasks\".\"access_scope_id\" = ?", scope.accessScopeId); }

E selectTasks(const E& where, const char* orderBy) {
  return E{"SELECT * FROM tasks WHERE " + where.sql + " ORDER BY " + orderBy, where.args};
}

E selectTasks(const E& where, const E& orderBy) {
  E select{"SELECT * FROM tasks WHERE " + where.sql + " ORDER BY " + orderBy.sql, where.args};
  select.args.insert(select.args.end(), orderBy.args.begin(), orderBy.args.end());
  return select;
}

constexpr const char* kByManualOrder = "sort_key DESC, id DESC";
const E kLiveUnarchived = E::literal("deleted_at IS NULL AND archived_at IS NULL");

// The tables a task's own stream follows.
constexpr std::array<std::string_view, 6> kTaskTables = {"tasks", "task_tags", "tags", "task_checklist_items",
                                                         "task_attachments", "recurrence_rules"};

}  // namespace

Observable<TaskList> TaskRepositoryImpl::watchTaskRows(SqlExpression select) {
  std::function<std::vector<TaskRow>()> read = [this, sql = select.sql, args = select.args] {
    return database_.tasks().query(sql, args);
  };
  Observable<std::vector<TaskRow>> rows = database_.watchQuery(std::move(select.sql), std::move(read));
  Observable<TaskList> tasks([this, rows](Observer<TaskList> out) {
    return rows.subscribe(
        [this, out](const std::vector<TaskRow>& result) {
          TaskList list;
          try {
            list = makeTaskList(hydrateTasks(result));
          } catch (...) {
            out.error(asTaskFailure(std::current_exception()));
            return;
          }
          out.value(list);
        },
        [out](std::exception_ptr error) { out.error(asTaskFailure(error)); });
  });
  return shareUnchangedTasks(std::move(tasks));
}

Observable<TaskList> TaskRepositoryImpl::watchSystemTaskListTasks(SystemTaskListId list,
                                                                  std::optional<CalendarDay> day) {
  const CalendarDay today = day.value_or(this->today());
  auto& tasks = database_.tasks();
  const E where = SystemTaskListQuery::scopedListFilter(list, tasks, database_.projects(), scope_.accessScopeId, today);
  return watchTaskRows(selectTasks(where, SystemTaskListQuery::orderByCallbacks(list, tasks, today)));
}

Observable<TaskList> TaskRepositoryImpl::watchInboxTasks(std::optional<Instant> finishedSince,
                                                         std::optional<CalendarDay> day) {
  const CalendarDay today = day.value_or(this->today());
  E finished = E::literal("0");
  if (finishedSince) {
    const std::string since = formatStorageTimestamp(*finishedSince);
    finished = E{"(status = 'completed' AND completed_at COLLATE velmo_timestamp >= ?) OR "
                 "(status = 'canceled' AND canceled_at COLLATE velmo_timestamp >= ?)",
                 {since, since}};
  }
  const E where = allOf(
      {scopeOf(scope_), E::literal("home_type = 'inbox'"), anyOf({E::literal("status = 'active'"), finished}),
       kLiveUnarchived,
       SystemTaskListQuery::taskInProjectsWhere(
           database_.tasks(), database_.projects(), scope_.accessScopeId,
           SystemTaskListQuery::projectAvailabilityFilter(database_.projects(), today))});
  return watchTaskRows(selectTasks(where, kByManualOrder));
}

Observable<TaskList> TaskRepositoryImpl::watchProjectTasks(const std::string& projectId) {
  return watchTaskRows(projectTasksQuery(scope_.accessScopeId, projectId));
}

std::vector<Task> TaskRepositoryImpl::readProjectTasks(const std::string& projectId) {
  const SqlExpression query = projectTasksQuery(scope_.accessScopeId, projectId);
  return hydrateTasks(database_.tasks().query(query.sql, query.args));
}

Observable<TaskList> TaskRepositoryImpl::watchAreaContentTasks(const std::string& areaId) {
  const std::string& scope = scope_.accessScopeId;
  return watchTaskRows(
      E{"SELECT * FROM tasks WHERE access_scope_id = ? AND status IN ('active', 'completed', 'canceled') "
        "AND archived_at IS NULL AND deleted_at IS NULL AND ((home_type = 'area' AND area_id = ?) OR project_id IN "
        "(SELECT id FROM projects WHERE access_scope_id = ? AND status = 'active' AND deleted_at IS NULL "
        "AND area_id IN (SELECT id FROM areas WHERE access_scope_id = ? AND status = 'active' "
        "AND deleted_at IS NULL AND (id = ? OR parent_area_id = ?)))) ORDER BY sort_key DESC, id DESC",
        {scope, areaId, scope, scope, areaId, areaId}});
}

Observable<TaskList> TaskRepositoryImpl::watchAllTasks() {
  return watchTaskRows(
      selectTasks(scopeOf(scope_), "updated_at COLLATE velmo_timestamp DESC, sort_key DESC, id DESC"));
}

Observable<TaskList> TaskRepositoryImpl::watchActiveTasks() {
  const E where = allOf({scopeOf(scope_), E::literal("status = 'active'"), kLiveUnarchived,
                         SystemTaskListQuery::taskInProjectsWhere(
                             database_.tasks(), database_.projects(), scope_.accessScopeId,
                             SystemTaskListQuery::projectAvailabilityFilter(database_.projects(), today()))});
  return watchTaskRows(selectTasks(where, kByManualOrder));
}

Observable<TaskList> TaskRepositoryImpl::watchDueTomorrowTasks(CalendarDay today) {
  auto& tasks = database_.tasks();
  E alreadyTomorrow = SystemTaskListQuery::membershipFilter(SystemTaskListId::tomorrow, tasks, today);
  alreadyTomorrow.sql = "(" + alreadyTomorrow.sql + ") AND \"tasks\".\"when_on\" IS NOT NULL";
  const E where = allOf({scopeOf(scope_), SystemTaskListQuery::dueTomorrowFilter(tasks, today),
                         SystemTaskListQuery::taskInProjectsWhere(
                             tasks, database_.projects(), scope_.accessScopeId,
                             SystemTaskListQuery::projectAvailabilityFilter(database_.projects(), SystemTaskListQuery::tomorrowDate(today))),
                         negated(alreadyTomorrow)});
  return watchTaskRows(
      selectTasks(where, SystemTaskListQuery::orderByCallbacks(SystemTaskListId::deadlines, tasks, today)));
}

Observable<TaskList> TaskRepositoryImpl::watchStillOpenTodayTasks(CalendarDay today) {
  auto& tasks = database_.tasks();
  const E where = allOf({scopeOf(scope_), SystemTaskListQuery::stillOpenTodayFilter(tasks, today),
                         SystemTaskListQuery::taskInProjectsWhere(
                             tasks, database_.projects(), scope_.accessScopeId,
                             SystemTaskListQuery::projectAvailabilityFilter(database_.projects(), today))});
  return watchTaskRows(
      selectTasks(where, SystemTaskListQuery::orderByCallbacks(SystemTaskListId::today, tasks, today)));
}

Observable<std::optional<Task>> TaskRepositoryImpl::watchTaskById(const std::string& id) {
  Observable<std::optional<Task>> reads([this, id](Observer<std::optional<Task>> out) {
    auto read = [this, id, out] {
      auto task = readTaskById(id);
      if (task) {
        out.value(*task);
      } else {
        out.error(std::make_exception_ptr(TaskFailureException(task.error())));
      }
    };
    read();
    return database_.tableUpdates().subscribe(
        [read](const TableUpdate& update) {
          for (std::string_view table : kTaskTables) {
            if (update.contains(std::string(table))) return read();
          }
        },
        [out](std::exception_ptr error) { out.error(error); });
  });
  return reads.distinctUntilChanged();
}

}  // namespace velmo
