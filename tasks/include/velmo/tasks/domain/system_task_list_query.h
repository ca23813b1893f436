#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/local_db/sql_expression.h"
#include "velmo/local_db/tables/projects_table.h"
#include "velmo/local_db/tables/tasks_table.h"
#include "velmo/tasks/domain/tag_inheritance.h"
#include "velmo/tasks/models/project.h"
#include "velmo/tasks/models/sidebar.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// The order column a manual reorder of a list writes.
enum class TaskOrderColumn { todaySortKey, sortKey };
std::string_view sqlName(TaskOrderColumn column);

// The conditions and orderings of the built-in lists, as SQL over the tasks and
// projects columns. Day texts and instants are bound parameters; the day is
// the user's local calendar day. Nothing here runs a statement.
struct SystemTaskListQuery {
  // What a task row must meet to belong to the list (live, the list's own
  // condition, and where Inbox tasks may appear).
  static SqlExpression membershipFilter(SystemTaskListId list, const TasksTable& tasks, CalendarDay today);
  // The ORDER BY terms, comma-separated.
  static SqlExpression orderByCallbacks(SystemTaskListId list, const TasksTable& tasks, CalendarDay today);
  // A dated task sorts by its date, one placed by its deadline by the deadline.
  static SqlExpression upcomingDate(const TasksTable& tasks, CalendarDay today);
  // When a finished task finished, compared in time order (an ORDER BY term).
  static SqlExpression logbookHistoryTimestamp(const TasksTable& tasks);
  // The day after a date-only text; throws FormatError when it is not one.
  static std::string tomorrowDateString(std::string_view today);
  static CalendarDay tomorrowDate(CalendarDay today);

  // Whether the tasks of a project may show in a list on day D.
  static SqlExpression projectAvailabilityFilter(const ProjectsTable& projects, CalendarDay day);
  static SqlExpression deadlineProjectFilter(const ProjectsTable& projects);
  // The project condition a list's tasks must meet; none for the Logbook.
  static std::optional<SqlExpression> listProjectFilter(SystemTaskListId list, const ProjectsTable& projects,
                                                        CalendarDay today);

  // Tomorrow's review: what is still open today, what falls due tomorrow.
  static SqlExpression stillOpenTodayFilter(const TasksTable& tasks, CalendarDay today);
  static SqlExpression dueTomorrowFilter(const TasksTable& tasks, CalendarDay today);

  // Tasks finished in [start, end); `status` narrows to completed or canceled.
  static SqlExpression logbookDateFilter(Instant start, std::optional<TaskStatus> status, const TasksTable& tasks,
                                         Instant end);

  // Throws StateError "Reorder is not supported for SystemTaskListId.<list>"
  // for the lists ordered by date.
  static TaskOrderColumn reorderColumn(SystemTaskListId list);

  // The task has no project, or one of the account's projects that meets the condition.
  static SqlExpression taskInProjectsWhere(const TasksTable& tasks, const ProjectsTable& projects,
                                           std::string_view accessScopeId, const SqlExpression& projectCondition);

  // One account's rows of the list: the scope, membership, and either no
  // project or a project of the same scope that meets the list's project filter.
  static SqlExpression scopedListFilter(SystemTaskListId list, const TasksTable& tasks, const ProjectsTable& projects,
                                        std::string_view accessScopeId, CalendarDay today);
};

bool systemTaskListSupportsReorder(SystemTaskListId list);

// True when the task is in Upcoming only because of its deadline.
bool isTaskUpcomingDeadlinePlacement(const Task& task, CalendarDay today);

// The projects shown as rows of a list, in input order.
std::vector<Project> projectsForSystemTaskList(SystemTaskListId list, const std::vector<Project>& projects,
                                               CalendarDay today);

// One project row of a task list.
struct TaskListProject {
  std::string id;
  std::string title;
  std::optional<std::string> areaName;
  bool operator==(const TaskListProject&) const = default;
};

// What a view's filters are evaluated against.
struct TaskViewFilterEvaluationContext {
  CalendarDay today;
  const TaskRelationshipResolver* resolver = nullptr;
};

// Applies a saved view's filters to projects (the view code binds its filters in).
using ProjectViewFilter =
    std::function<std::vector<Project>(const std::vector<Project>&, const TaskViewFilterEvaluationContext&)>;

// The project rows of a list page; empty unless the view shows projects.
std::vector<TaskListProject> taskListProjectsForSystemTaskList(const ProjectViewFilter& viewFilter, SystemTaskListId list,
                                                               const std::vector<Project>& projects,
                                                               const TaskRelationshipResolver& resolver,
                                                               bool showProjects, CalendarDay today);

// A finished project of the Logbook and how many of its tasks are finished.
struct FinishedProject {
  Project project;
  int finishedTaskCount = 0;

  // Completion time, else cancel time.
  std::optional<Instant> finishedAt() const { return project.completedAt ? project.completedAt : project.canceledAt; }
  bool operator==(const FinishedProject&) const = default;
};

// One completed occurrence of a repeating task, as the Logbook shows it.
struct CompletedTaskCycle {
  std::string occurrenceId;
  std::string taskId;
  std::string title;
  Instant handledAt;
  TaskHomeType homeType = TaskHomeType::inbox;
  std::optional<std::string> projectId;
  std::optional<std::string> areaId;
  bool operator==(const CompletedTaskCycle&) const = default;
};

}  // namespace velmo
