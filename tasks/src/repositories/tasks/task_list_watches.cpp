// The live task lists: a watched row query, hydrated, errors as task
// failures, unchanged tasks kept.

#include "velmo/tasks/domain/system_task_list_query.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "finished_task_search.h"
#include "live_task_lists.h"
#include "velmo/base/errors.h"
#include "velmo/local_db/timestamp_order.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "project_tasks_query.h"

namespace velmo {
namespace {

using E = SqlExpression;

// Quoted and table-qualified, so it names the tasks column even inside filters that bring in other
// tables. The scope id is its one argument.
E scopeOf(const LocalTaskScope& scope) { return E::withArgument("\"tasks\".\"access_scope_id\" = ?", scope.accessScopeId); }

// The order is plain text here, so the arguments come from the where clause alone.
E selectTasks(const E& where, const char* orderBy) {
  return E{"SELECT * FROM tasks WHERE " + where.sql + " ORDER BY " + orderBy, where.args};
}

// The order's arguments are appended after the where's, matching their placeholder order, since
// ORDER BY follows WHERE.
E selectTasks(const E& where, const E& orderBy) {
  E select{"SELECT * FROM tasks WHERE " + where.sql + " ORDER BY " + orderBy.sql, where.args};
  select.args.insert(select.args.end(), orderBy.args.begin(), orderBy.args.end());
  return select;
}

// id DESC breaks ties, so tasks with equal sort keys still keep a fixed order.
constexpr const char* kByManualOrder = "sort_key DESC, id DESC";
const E kLiveUnarchived = E::literal("deleted_at IS NULL AND archived_at IS NULL");

}  // namespace

// Every row-query watch in this file goes through live_, except the searched Logbook list.
Observable<TaskList> TaskRepositoryImpl::watchTaskRows(SqlExpression select) {
  return live_->watchList(std::move(select));
}

Observable<TaskList> TaskRepositoryImpl::watchSystemTaskListTasks(SystemTaskListId list,
                                                                  std::optional<CalendarDay> day) {
  // Callers may pin the day; otherwise the repository's today is used.
  const CalendarDay today = day.value_or(this->today());
  auto& tasks = database_.tasks();
  const E where = SystemTaskListQuery::scopedListFilter(list, tasks, database_.projects(), scope_.accessScopeId, today);
  return watchTaskRows(selectTasks(where, SystemTaskListQuery::orderByCallbacks(list, tasks, today)));
}

Observable<TaskList> TaskRepositoryImpl::watchInboxTasks(std::optional<Instant> finishedSince,
                                                         std::optional<CalendarDay> day) {
  const CalendarDay today = day.value_or(this->today());
  // The literal "0" is false. Without finishedSince, only active tasks match. With it, completed
  // or canceled tasks stamped at or after that instant also match.
  E finished = E::literal("0");
  if (finishedSince) {
    // One formatted timestamp is bound twice, once for each placeholder.
    const std::string since = formatStorageTimestamp(*finishedSince);
    finished = E{"(status = 'completed' AND completed_at COLLATE velmo_timestamp >= ?) OR "
                 "(status = 'canceled' AND canceled_at COLLATE velmo_timestamp >= ?)",
                 {since, since}};
  }
  // An inbox task must be in scope, homed in the inbox, active or recently finished, neither
  // deleted nor archived, and pass the project filter for today.
  const E where = allOf(
      {scopeOf(scope_), E::literal("home_type = 'inbox'"), anyOf({E::literal("status = 'active'"), finished}),
       kLiveUnarchived,
       SystemTaskListQuery::taskInProjectsWhere(
           database_.tasks(), database_.projects(), scope_.accessScopeId,
           SystemTaskListQuery::projectAvailabilityFilter(database_.projects(), today))});
  return watchTaskRows(selectTasks(where, kByManualOrder));
}

Observable<TaskList> TaskRepositoryImpl::watchProjectTasks(const std::string& projectId) {
  // The watch and readProjectTasks share one query, so both list the same rows in the same order.
  return watchTaskRows(projectTasksQuery(scope_.accessScopeId, projectId));
}

std::vector<Task> TaskRepositoryImpl::readProjectTasks(const std::string& projectId) {
  const SqlExpression query = projectTasksQuery(scope_.accessScopeId, projectId);
  // A one-shot read of the project query, hydrated in the same way as the live lists.
  return hydrateTasks(database_.tasks().query(query.sql, query.args));
}

Observable<TaskList> TaskRepositoryImpl::watchAreaContentTasks(const std::string& areaId) {
  const std::string& scope = scope_.accessScopeId;
  // The area's content is tasks homed directly in the area, plus tasks in active, undeleted
  // projects whose area is this one or a direct child of it. Arguments follow placeholder order:
  // scope, area, scope, scope, area, area.
  return watchTaskRows(
      E{"SELECT * FROM tasks WHERE access_scope_id = ? AND status IN ('active', 'completed', 'canceled') "
        "AND archived_at IS NULL AND deleted_at IS NULL AND ((home_type = 'area' AND area_id = ?) OR project_id IN "
        "(SELECT id FROM projects WHERE access_scope_id = ? AND status = 'active' AND deleted_at IS NULL "
        "AND area_id IN (SELECT id FROM areas WHERE access_scope_id = ? AND status = 'active' "
        "AND deleted_at IS NULL AND (id = ? OR parent_area_id = ?)))) ORDER BY sort_key DESC, id DESC",
        {scope, areaId, scope, scope, areaId, areaId}});
}

Observable<TaskList> TaskRepositoryImpl::watchAllTasks() {
  // There is no status, deletion or archive filter: every task in scope, most recently updated
  // first.
  return watchTaskRows(selectTasks(scopeOf(scope_), E::literal(inTimeOrder("updated_at") + " DESC, sort_key DESC, id DESC")));
}

Observable<TaskList> TaskRepositoryImpl::watchActiveTasks() {
  // Active, live, unarchived tasks that pass today's project filter, in manual order.
  const E where = allOf({scopeOf(scope_), E::literal("status = 'active'"), kLiveUnarchived,
                         SystemTaskListQuery::taskInProjectsWhere(
                             database_.tasks(), database_.projects(), scope_.accessScopeId,
                             SystemTaskListQuery::projectAvailabilityFilter(database_.projects(), today()))});
  return watchTaskRows(selectTasks(where, kByManualOrder));
}

Observable<TaskList> TaskRepositoryImpl::watchDueTomorrowTasks(CalendarDay today) {
  auto& tasks = database_.tasks();
  // These are tasks already in the tomorrow list by their own date. They are negated below so they
  // are not listed twice.
  E alreadyTomorrow = SystemTaskListQuery::membershipFilter(SystemTaskListId::tomorrow, tasks, today);
  // The parentheses keep the added AND from binding into any OR inside the membership filter.
  alreadyTomorrow.sql = "(" + alreadyTomorrow.sql + ") AND \"tasks\".\"when_on\" IS NOT NULL";
  // The project filter is checked against tomorrow's date, not today's.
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
  // Open tasks from today's filter, ordered as the today list.
  const E where = allOf({scopeOf(scope_), SystemTaskListQuery::stillOpenTodayFilter(tasks, today),
                         SystemTaskListQuery::taskInProjectsWhere(
                             tasks, database_.projects(), scope_.accessScopeId,
                             SystemTaskListQuery::projectAvailabilityFilter(database_.projects(), today))});
  return watchTaskRows(
      selectTasks(where, SystemTaskListQuery::orderByCallbacks(SystemTaskListId::today, tasks, today)));
}

Observable<TaskList> TaskRepositoryImpl::watchFinishedTasks(Instant from, std::optional<std::string> searchText,
                                                            std::optional<TaskStatus> status, Instant to) {
  auto& tasks = database_.tasks();
  // The search and the plain list share this window: scope plus the Logbook date and status
  // filter.
  const E window = allOf({scopeOf(scope_), SystemTaskListQuery::logbookDateFilter(from, status, tasks, to)});
  E order = SystemTaskListQuery::logbookHistoryTimestamp(tasks);
  // Sort key and id break ties between tasks with equal history timestamps.
  order.sql += " DESC, " + tasks.sortKey.qualifiedName() + " DESC, " + tasks.id.qualifiedName() + " DESC";
  const auto needle = FinishedTaskSearch::needleFor(searchText);
  // With no needle, this is a plain watched row query.
  if (!needle) return watchTaskRows(selectTasks(window, order));
  // A search matches homes and tags as well: the whole read runs again when
  // one of the tables it reads changes.
  std::function<TaskList()> read = [this, window, order, needle = *needle] {
    // The match is resolved inside the read, so each rerun searches the current data. The window
    // and needle are captured by value.
    const E select = selectTasks(allOf({window, finishedTaskSearch().resolveTaskMatch(window, needle)}), order);
    return makeTaskList(hydrateTasks(database_.tasks().query(select.sql, select.args)));
  };
  // The read reruns when any table named by FinishedTaskSearch::tables() changes.
  return shareUnchangedTasks(streams_.watchTables(FinishedTaskSearch::tables(), std::move(read)));
}

Observable<std::optional<Task>> TaskRepositoryImpl::watchTaskById(const std::string& id) {
  // Watching a single task also goes through live_.
  return live_->watchTask(id);
}

}  // namespace velmo
