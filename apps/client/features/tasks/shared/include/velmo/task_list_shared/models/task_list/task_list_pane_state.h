#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "velmo/tasks/domain/system_task_list_query.h"  // TaskListProject, a row of the projects slot
#include "velmo/tasks/repositories/task_list.h"

namespace velmo {

// Tasks are shared snapshots (TaskList): a state copies pointers, never tasks,
// and compares the tasks by value.
bool sameTasks(const TaskList& a, const TaskList& b);

enum class TaskSectionHeaderVisibility { always, whenNotEmpty, never };

enum class TaskSectionRole { group, projectRoot, projectSection, projectLogged, areaProject, completedToday };

// One section of a sectioned list, its tasks in display order.
struct TaskSection {
  std::string id;  // unique within the list
  TaskList tasks;
  TaskSectionHeaderVisibility headerVisibility = TaskSectionHeaderVisibility::always;
  std::optional<std::string> title;
  bool isArchived = false;
  TaskSectionRole role = TaskSectionRole::group;
  bool acceptsMembershipDrop = false;
  std::optional<std::string> projectId;  // the project an area page's section stands for
  bool isSelectable = false;

  // The same section holding other tasks.
  TaskSection withTasks(TaskList newTasks) const;
  bool operator==(const TaskSection& other) const;
};

enum class TaskListBodyMode { flat, sectioned };

struct TaskListPaneLoading {
  bool operator==(const TaskListPaneLoading&) const = default;
};

struct TaskListPaneError {
  std::string message;
  bool operator==(const TaskListPaneError&) const = default;
};

// A list's content. In a sectioned list the sections carry the tasks as shown.
struct TaskListPaneReady {
  TaskList tasks;
  TaskListBodyMode bodyMode = TaskListBodyMode::flat;
  std::vector<TaskSection> sections;
  std::vector<TaskListProject> projects;
  std::optional<std::size_t> baseTaskCount;  // before the view's filters; none without filtering
  std::optional<std::set<std::string>> baseTaskIds;
  TaskList completedTasks;  // finished tasks still shown under the list

  bool operator==(const TaskListPaneReady& other) const;
};

using TaskListPaneState = std::variant<TaskListPaneLoading, TaskListPaneError, TaskListPaneReady>;

// Whether the view's toolbar shows: true while loading or failed; for a
// ready state, whether the unfiltered list holds an open task.
bool hasBaseTasks(const TaskListPaneState& state);

inline const TaskListPaneReady* readyOf(const TaskListPaneState& state) {
  return std::get_if<TaskListPaneReady>(&state);
}

// The ids of the tasks, in order.
std::vector<std::string> taskIdsOf(const TaskList& tasks);

// Concatenates the sections' tasks in section order.
TaskList tasksOfSections(const std::vector<TaskSection>& sections);


// What the pane allows during one build; derived by the pane, never compared.
enum class TaskListTaskDropMode { reorder, sectionMembership };

struct TaskListPanePermissions {
  bool readOnly = false;
  bool allowsTaskSelection = true;
  bool canCompleteTasks = false;
  bool canCreate = false;
  bool canReorder = false;
  bool canDragTasks = false;
  bool canDragSections = false;
  bool canMoveSections = false;
  bool canRenameSections = false;
  bool canDeleteSections = false;
  bool canFilterByTag = false;
  bool canOpenProjects = false;
  bool reorderBlockedBySort = false;
  TaskListTaskDropMode dropMode = TaskListTaskDropMode::reorder;
};

enum class SystemTaskListIconTone { neutral, today, upcoming, anytime, someday, deadline, evening, completed };

// The heading a list page draws above its list.
struct SystemTaskListHeadingPresentation {
  std::string title;
  std::string icon;  // the icon catalog's name
  SystemTaskListIconTone iconTone = SystemTaskListIconTone::neutral;
};

// "TaskListPaneState.loading()", "TaskSection(id: today, tasks: [a, b], ...)".
std::string toString(const TaskSection& section);
std::string toString(const TaskListProject& project);
std::string toString(const TaskListPaneState& state);
std::string toString(TaskListTaskDropMode mode);
std::ostream& operator<<(std::ostream& out, const TaskListPaneState& state);
std::ostream& operator<<(std::ostream& out, const TaskSection& section);

}  // namespace velmo
