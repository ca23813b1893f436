/*
 * Builds SQL filters and ORDER BY expressions for the built-in task lists, plus in-memory rules
 * for which projects a list shows. TaskConditions binds a tasks table and a reference day and
 * yields reusable SqlExpression fragments. Its viewFilter gives each list's date rule, and
 * membershipFilter adds liveness and inbox rules on top. Dates are bound as arguments in date-only
 * text, so comparisons such as <= ? rely on that text sorting in date order. scopedListFilter
 * combines the access scope, membership and, for every list but logbook, a subquery that limits
 * tasks to eligible projects.
 */
#include "velmo/tasks/domain/system_task_list_query.h"

#include <chrono>

#include "velmo/base/errors.h"
#include "velmo/local_db/timestamp_order.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

using enum SystemTaskListId;
using E = SqlExpression;

// Adds one day through sys_days, so month and year ends roll over correctly.
CalendarDay nextDay(CalendarDay day) { return CalendarDay{std::chrono::sys_days{day} + std::chrono::days{1}}; }

std::string q(const ColumnRef& column) { return column.qualifiedName(); }

E dayArg(std::string sql, CalendarDay day) { return E::withArgument(std::move(sql), formatDateOnly(day)); }

// Named conditions over a tasks row.
struct TaskConditions {
  const TasksTable& t;
  CalendarDay day;

  E live() const { return E::literal(q(t.deletedAt) + " IS NULL AND " + q(t.archivedAt) + " IS NULL"); }
  E notInbox() const { return E::literal("NOT (" + q(t.homeType) + " = 'inbox')"); }
  E notSomeday() const { return E::literal("NOT (" + q(t.whenKind) + " = 'someday')"); }
  E datedBy(CalendarDay last) const {
    return dayArg(q(t.whenKind) + " = 'date' AND " + q(t.whenOn) + " IS NOT NULL AND " + q(t.whenOn) + " <= ?", last);
  }
  E deadlineBy(CalendarDay last) const {
    return dayArg(q(t.deadlineOn) + " IS NOT NULL AND " + q(t.deadlineOn) + " <= ?", last);
  }
  E upcomingWhen() const {
    return dayArg(q(t.whenKind) + " = 'date' AND " + q(t.whenOn) + " IS NOT NULL AND " + q(t.whenOn) + " > ?", day);
  }
  E upcomingDeadlinePlacement() const {
    // A task is placed in upcoming by its deadline only when the deadline is after the day, the
    // task is not someday, and it has no future when date. A task dated in the future is placed by
    // that date instead.
    return allOf({notSomeday(), dayArg(q(t.deadlineOn) + " IS NOT NULL AND " + q(t.deadlineOn) + " > ?", day),
                  negated(upcomingWhen())});
  }
  E hasDeadline() const { return E::literal(q(t.deadlineOn) + " IS NOT NULL"); }
  E isActive() const { return E::literal(q(t.status) + " = 'active'"); }

  E viewFilter(SystemTaskListId list) const {
    switch (list) {
      case today:
        // Today takes tasks dated on or before the day, or due on or before it, so overdue items
        // stay in today; someday tasks never appear.
        return allOf({notSomeday(), anyOf({datedBy(day), deadlineBy(day)})});
      case tomorrow:
        return dayArg(q(t.whenKind) + " = 'date' AND " + q(t.whenOn) + " = ?", nextDay(day));
      case upcoming:
        return anyOf({upcomingWhen(), upcomingDeadlinePlacement()});
      case anytime:
        // Anytime takes tasks dated by the day and undated anytime tasks. Future-dated and someday
        // tasks are excluded.
        return allOf({notSomeday(), anyOf({datedBy(day), E::literal(q(t.whenKind) + " = 'anytime' AND " +
                                                                             q(t.whenOn) + " IS NULL")})});
      case someday:
        return E::literal(q(t.whenKind) + " = 'someday'");
      case deadlines:
        return hasDeadline();
      case logbook:
        break;
    }
    // Logbook gets no date rule: the literal 1 matches every row.
    return E::literal("1");
  }
};

E orderTerms(std::vector<E> terms) { return joined(terms, ", "); }

}  // namespace

std::string_view sqlName(TaskOrderColumn column) {
  return column == TaskOrderColumn::todaySortKey ? "today_sort_key" : "sort_key";
}

SqlExpression SystemTaskListQuery::membershipFilter(SystemTaskListId list, const TasksTable& tasks, CalendarDay day) {
  const TaskConditions c{tasks, day};
  switch (list) {
    case today:
      // Inbox tasks appear in today only when they are due by the day.
      return allOf({c.live(), c.viewFilter(list), anyOf({c.notInbox(), c.deadlineBy(day)})});
    case tomorrow:
    case anytime:
    case someday:
      return allOf({c.live(), c.notInbox(), c.viewFilter(list)});
    case upcoming:
      // Inbox tasks appear in upcoming only through a future deadline placement, never through a
      // future when date.
      return allOf({c.live(), c.viewFilter(list), anyOf({c.notInbox(), c.upcomingDeadlinePlacement()})});
    case deadlines:
      return allOf({c.live(), c.hasDeadline()});
    case logbook:
      break;
  }
  // Logbook takes live rows that are either completed or canceled.
  return allOf({c.live(), E::literal(q(tasks.status) + " = 'completed' OR " + q(tasks.status) + " = 'canceled'")});
}

SqlExpression SystemTaskListQuery::upcomingDate(const TasksTable& tasks, CalendarDay day) {
  const TaskConditions c{tasks, day};
  E when = c.upcomingWhen();
  // Gives the upcoming sort date: the when date if it lies in the future, else the deadline. The
  // CASE reuses the upcomingWhen condition together with its bound day argument.
  return E{"CASE WHEN " + when.sql + " THEN " + q(tasks.whenOn) + " ELSE " + q(tasks.deadlineOn) + " END", when.args};
}

SqlExpression SystemTaskListQuery::logbookHistoryTimestamp(const TasksTable& tasks) {
  // In time order: the two stored forms of a timestamp do not sort as text.
  return E::literal(inTimeOrder("coalesce(" + q(tasks.completedAt) + ", " + q(tasks.canceledAt) + ")"));
}

SqlExpression SystemTaskListQuery::orderByCallbacks(SystemTaskListId list, const TasksTable& tasks, CalendarDay day) {
  // This final ordering, by sort key then id, both descending, makes rows with equal primary keys
  // sort the same way every time.
  const E tieBreak = E::literal(q(tasks.sortKey) + " DESC, " + q(tasks.id) + " DESC");
  switch (list) {
    case today:
    case tomorrow:
      return orderTerms({E::literal(q(tasks.todaySortKey) + " DESC"), tieBreak});
    case upcoming: {
      E date = upcomingDate(tasks, day);
      date.sql += " ASC";
      return orderTerms({date, tieBreak});
    }
    case anytime:
    case someday:
      return tieBreak;
    case deadlines:
      return orderTerms({E::literal(q(tasks.deadlineOn) + " ASC"), tieBreak});
    case logbook:
      break;
  }
  E finished = logbookHistoryTimestamp(tasks);
  finished.sql += " DESC";
  return orderTerms({finished, tieBreak});
}

std::string SystemTaskListQuery::tomorrowDateString(std::string_view today) {
  const auto day = parseDateOnly(today);
  // Text that does not parse as a date-only value raises an error instead of producing a date.
  if (!day) throw FormatError("Invalid date format: " + std::string(today));
  return formatDateOnly(nextDay(*day));
}

CalendarDay SystemTaskListQuery::tomorrowDate(CalendarDay today) { return nextDay(today); }

SqlExpression SystemTaskListQuery::projectAvailabilityFilter(const ProjectsTable& p, CalendarDay day) {
  return allOf({E::literal(q(p.status) + " = 'active' AND " + q(p.deletedAt) + " IS NULL"),
                E::literal("NOT (" + q(p.whenKind) + " = 'someday')"),
                anyOf({dayArg(q(p.whenKind) + " = 'date' AND " + q(p.whenOn) + " IS NOT NULL AND " + q(p.whenOn) +
                                  " <= ?",
                              day),
                       E::literal(q(p.whenKind) + " = 'anytime' AND " + q(p.whenOn) + " IS NULL")})});
}

SqlExpression SystemTaskListQuery::deadlineProjectFilter(const ProjectsTable& p) {
  return E::literal(q(p.status) + " = 'active' AND " + q(p.deletedAt) + " IS NULL");
}

std::optional<SqlExpression> SystemTaskListQuery::listProjectFilter(SystemTaskListId list, const ProjectsTable& projects,
                                                                    CalendarDay day) {
  switch (list) {
    case logbook:
      return std::nullopt;
    case deadlines:
      return deadlineProjectFilter(projects);
    case tomorrow:
      // Tomorrow checks project availability against the next day, matching its task rule.
      return projectAvailabilityFilter(projects, nextDay(day));
    // Today, upcoming, anytime and someday check project availability against the given day.
    default:
      return projectAvailabilityFilter(projects, day);
  }
}

SqlExpression SystemTaskListQuery::stillOpenTodayFilter(const TasksTable& tasks, CalendarDay day) {
  const TaskConditions c{tasks, day};
  return allOf({c.live(), c.isActive(), c.notInbox(), c.datedBy(day)});
}

SqlExpression SystemTaskListQuery::dueTomorrowFilter(const TasksTable& tasks, CalendarDay day) {
  const TaskConditions c{tasks, day};
  return allOf({c.live(), c.isActive(), c.notSomeday(), dayArg(q(tasks.deadlineOn) + " = ?", nextDay(day))});
}

SqlExpression SystemTaskListQuery::logbookDateFilter(Instant start, std::optional<TaskStatus> status,
                                                     const TasksTable& tasks, Instant end) {
  // live() does not read the day, so a default CalendarDay is enough here.
  const TaskConditions c{tasks, CalendarDay{}};
  auto window = [&](const char* statusText, const ColumnRef& column) {
    const std::string at = inTimeOrder(q(column));
    return E{q(tasks.status) + " = '" + statusText + "' AND " + at + " >= ? AND " + at + " < ?",
             {formatStorageTimestamp(start), formatStorageTimestamp(end)}};
  };
  // A null status keeps both windows, while naming one status replaces the other's window with the
  // false literal 0. Each window is half-open: start is included, end is excluded.
  const E completed = status == TaskStatus::canceled ? E::literal("0") : window("completed", tasks.completedAt);
  const E canceled = status == TaskStatus::completed ? E::literal("0") : window("canceled", tasks.canceledAt);
  return allOf({c.live(), anyOf({completed, canceled})});
}

TaskOrderColumn SystemTaskListQuery::reorderColumn(SystemTaskListId list) {
  switch (list) {
    case today:
    case tomorrow:
      return TaskOrderColumn::todaySortKey;
    case anytime:
    case someday:
      return TaskOrderColumn::sortKey;
    default:
      // Upcoming, deadlines and logbook are ordered by dates rather than a stored key, so
      // reordering them is refused.
      throw StateError("Reorder is not supported for " + toString(list));
  }
}

SqlExpression SystemTaskListQuery::scopedListFilter(SystemTaskListId list, const TasksTable& tasks,
                                                    const ProjectsTable& projects, std::string_view accessScopeId,
                                                    CalendarDay day) {
  std::vector<E> conditions{E::withArgument(q(tasks.accessScopeId) + " = ?", std::string(accessScopeId)),
                            membershipFilter(list, tasks, day)};
  // Logbook gets no project filter, so its tasks are not limited by project.
  if (auto projectFilter = listProjectFilter(list, projects, day)) {
    conditions.push_back(taskInProjectsWhere(tasks, projects, accessScopeId, *projectFilter));
  }
  return allOf(conditions);
}

SqlExpression SystemTaskListQuery::taskInProjectsWhere(const TasksTable& tasks, const ProjectsTable& projects,
                                                       std::string_view accessScopeId,
                                                       const SqlExpression& projectCondition) {
  const E eligible =
      allOf({E::withArgument(q(projects.accessScopeId) + " = ?", std::string(accessScopeId)), projectCondition});
  // Tasks without a project always pass. Other tasks need their project to be in the same scope
  // and to meet projectCondition. The arguments come only from eligible, because the IS NULL part
  // binds none.
  return E{q(tasks.projectId) + " IS NULL OR " + q(tasks.projectId) + " IN (SELECT " + q(projects.id) + " FROM \"" +
               std::string(projects.sqlName()) + "\" WHERE " + eligible.sql + ")",
           eligible.args};
}

bool systemTaskListSupportsReorder(SystemTaskListId list) {
  return list == today || list == tomorrow || list == anytime || list == someday;
}

bool isTaskUpcomingDeadlinePlacement(const Task& task, CalendarDay day) {
  // Mirrors upcomingDeadlinePlacement in memory. The deadline must be strictly after the day. A
  // when date, if any, must be on or before the day; with no when date, the task must not be
  // someday.
  if (!task.deadline || *task.deadline <= day) return false;
  if (const auto* date = whenDate(task.when)) return date->date <= day;
  return !isSomeday(task.when);
}

std::vector<Project> projectsForSystemTaskList(SystemTaskListId list, const std::vector<Project>& projects,
                                               CalendarDay day) {
  // Tomorrow compares project dates with the next day; every other list uses the given day.
  const CalendarDay d = list == tomorrow ? nextDay(day) : day;
  std::vector<Project> shown;
  for (const Project& project : projects) {
    if (!project.isAvailable) continue;
    const auto* date = whenDate(project.when);
    bool belongs = false;
    switch (list) {
      case today:
      case tomorrow:
        belongs = date && date->date <= d;
        break;
      case upcoming:
        belongs = date && date->date > d;
        break;
      case anytime:
        // Anytime includes projects with no when value and those dated on or before the day.
        belongs = !project.when || (date && date->date <= d);
        break;
      case someday:
        belongs = isSomeday(project.when);
        break;
      case deadlines:
      // Deadlines and logbook show no projects here.
      case logbook:
        break;
    }
    if (belongs) shown.push_back(project);
  }
  return shown;
}

std::vector<TaskListProject> taskListProjectsForSystemTaskList(const ProjectViewFilter& viewFilter, SystemTaskListId list,
                                                               const std::vector<Project>& projects,
                                                               const TaskRelationshipResolver& resolver,
                                                               bool showProjects, CalendarDay day) {
  if (!showProjects) return {};
  std::vector<Project> shown = projectsForSystemTaskList(list, projects, day);
  // The optional view filter runs after the date rules, on the projects already selected.
  if (viewFilter) shown = viewFilter(shown, TaskViewFilterEvaluationContext{day, &resolver});
  std::vector<TaskListProject> rows;
  // The third field is left empty for every row.
  for (const Project& project : shown) rows.push_back({project.id, project.title, std::nullopt});
  return rows;
}

}  // namespace velmo
