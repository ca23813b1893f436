#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "velmo/base/instant.h"
#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"
#include "velmo/tasks/models/sidebar.h"
#include "velmo/tasks/models/task_when.h"
#include "velmo/tasks/requests/task_create_placement.h"
#include "velmo/tasks/requests/task_movement_destination.h"

namespace velmo {

// Which tasks a list shows.
struct InboxTaskListSource {
  bool operator==(const InboxTaskListSource&) const = default;
};
struct SystemTaskListSource {
  SystemTaskListId listId = SystemTaskListId::today;
  bool operator==(const SystemTaskListSource&) const = default;
};
struct AreaTaskListSource {
  std::string areaId;
  bool operator==(const AreaTaskListSource&) const = default;
};
struct ProjectTaskListSource {
  std::string projectId;
  bool operator==(const ProjectTaskListSource&) const = default;
};
struct SmartListTaskListSource {
  std::string smartListId;
  bool operator==(const SmartListTaskListSource&) const = default;
};
struct TagResultsTaskListSource {
  std::string tagId;
  bool operator==(const TagResultsTaskListSource&) const = default;
};

// The sources that can receive new tasks.
using CreatableTaskListSource =
    std::variant<InboxTaskListSource, SystemTaskListSource, AreaTaskListSource, ProjectTaskListSource>;
using TaskListSource = std::variant<InboxTaskListSource, SystemTaskListSource, AreaTaskListSource,
                                    ProjectTaskListSource, SmartListTaskListSource, TagResultsTaskListSource>;

TaskListSource asTaskListSource(const CreatableTaskListSource& source);
std::optional<CreatableTaskListSource> asCreatable(const TaskListSource& source);
// The name a list is stored under in the preferences ("inbox", "today", an
// area's or project's bare id, "smart:<id>", "tag-results:<id>").
std::string preferenceKey(const TaskListSource& source);
// "SystemTaskListSource(today)", "InboxTaskListSource()".
std::string toString(const TaskListSource& source);
std::string toString(const CreatableTaskListSource& source);
std::ostream& operator<<(std::ostream& out, const TaskListSource& source);

enum class TaskListReorderStrategy { sortKey, todaySortKey };
enum class TaskListCreationWhenDefault { none, today, tomorrow };
enum class TaskListCreationDeadlineDefault { none, today };

struct TaskListDndConfig {
  bool sourceEnabled = false;
  bool destinationEnabled = false;
  bool reorderEnabled = false;
  std::optional<TaskListReorderStrategy> reorderStrategy;
  bool operator==(const TaskListDndConfig&) const = default;
};

struct TaskListPaneListConfig {
  TaskListDndConfig dnd;
  bool operator==(const TaskListPaneListConfig&) const = default;
};

struct TaskListCreationConfig {
  bool canCreate = false;
  TaskListCreationWhenDefault whenDefault = TaskListCreationWhenDefault::none;
  TaskListCreationDeadlineDefault deadlineDefault = TaskListCreationDeadlineDefault::none;
  bool selectionAddInheritsDeadline = false;
  bool selectionAddInheritsWhenSlot = false;
  bool operator==(const TaskListCreationConfig&) const = default;
};

// Its presence makes the pane show the projects slot.
struct TaskListProjectsConfig {
  bool operator==(const TaskListProjectsConfig&) const = default;
};

struct TaskListConfig {
  TaskListSource source;
  std::string title;
  TaskListCreationConfig creation;
  std::string emptyStateLabel;
  TaskListPaneListConfig taskList;
  std::optional<TaskListProjectsConfig> projects;
  TaskListBodyMode bodyMode = TaskListBodyMode::flat;
  bool offersStartToday = false;
  bool operator==(const TaskListConfig&) const = default;
};

std::string toString(const TaskListConfig& config);

// The built-in lists as pages: the Inbox and the seven system lists.
enum class SystemList { inbox, today, tomorrow, upcoming, deadlines, anytime, someday, logbook };

// The fixed configuration of a built-in list, made once and shared.
const TaskListConfig& taskListConfigFor(SystemList list);

// Where a new task goes in the list; none for a source that cannot create.
std::optional<TaskCreatePlacement> taskCreatePlacementFor(const TaskListSource& source,
                                                          std::optional<std::string> afterTaskId = std::nullopt,
                                                          std::optional<std::string> sectionId = std::nullopt);

// The When and deadline a new task gets from the list's defaults.
std::optional<TaskWhenDate> resolveTaskListCreationWhen(const TaskListCreationConfig& creation, TaskWhenSlot slot,
                                                        CalendarDay today);
std::optional<CalendarDay> resolveTaskListCreationDeadline(const TaskListCreationConfig& creation, CalendarDay today);

// Where tasks dropped on a built-in list go.
std::optional<TaskMovementDestination> taskMovementDestinationForSystemList(SystemList list);

}  // namespace velmo
