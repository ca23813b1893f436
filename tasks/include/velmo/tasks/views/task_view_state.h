#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/tasks/models/sidebar.h"
#include "velmo/tasks/views/task_view_enums.h"
#include "velmo/tasks/views/task_view_filter.h"

namespace velmo {

// The reserved id and name of every list's built-in view.
inline constexpr std::string_view kAllTaskViewId = "all";
inline constexpr std::string_view kAllTaskViewName = "All";

// What a task row shows besides its title.
struct TaskRowFields {
  bool showTags = true;
  bool showTaskHome = true;
  bool showNotesPreview = false;
  bool operator==(const TaskRowFields&) const = default;
};

struct TaskViewDisplayOptions {
  TaskRowFields rowFields;
  bool showProjects = true;  // projects listed alongside the tasks
  bool operator==(const TaskViewDisplayOptions&) const = default;
};

// One saved view: a named combination of filters, a sort, a grouping and
// display options.
struct TaskViewConfig {
  std::string id;  // "all" for the built-in view
  std::string name;
  std::vector<TaskViewFilter> filters;
  TaskViewSort sort = TaskViewSort::none;
  TaskViewGroup group = TaskViewGroup::none;
  TaskViewDisplayOptions display;
  bool operator==(const TaskViewConfig&) const = default;
};

// The built-in list whose saved views these are; its key is the list's stored
// text ("today", "deadlines", ...), under which the views are stored.
struct SystemTaskListScope {
  SystemTaskListId listId;

  std::string_view key() const { return storageValue(listId); }
  // Someday hides the task's home; every other list shows tags and home.
  TaskRowFields defaultRowFields() const;
  // Deadlines groups by the deadline timeline; the others do not group.
  TaskViewGroup defaultGroup() const;
  bool operator==(const SystemTaskListScope&) const = default;
};

// The views of one built-in list in tab order, and the active one.
struct TaskViewState {
  std::vector<TaskViewConfig> views;
  std::string activeViewId{kAllTaskViewId};

  // Only the built-in view, active: no filters, no sort, the given grouping
  // and row fields, projects shown.
  static TaskViewState initial(TaskViewGroup group, TaskRowFields rowFields);
  static TaskViewState initial(const SystemTaskListScope& scope) {
    return initial(scope.defaultGroup(), scope.defaultRowFields());
  }

  // The view named by activeViewId, or the constant ungrouped "All" view.
  const TaskViewConfig& activeView() const;

  bool operator==(const TaskViewState&) const = default;
};

// The built-in view as a list without stored views shows it.
TaskViewConfig builtInTaskView(TaskViewGroup group, TaskRowFields rowFields);

std::string toString(const TaskViewConfig& view);
std::string toString(const TaskViewState& state);
std::ostream& operator<<(std::ostream& out, const TaskViewConfig& view);
std::ostream& operator<<(std::ostream& out, const TaskViewState& state);

}  // namespace velmo
