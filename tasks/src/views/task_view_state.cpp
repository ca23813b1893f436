/*
 * Builds the default view state of a system task list and prints view configs. A new state holds
 * the built-in "all" view as its only view and marks it active. That view uses the group and row
 * fields the list's scope picks by default. activeView looks up the active id among the views.
 */
#include "velmo/tasks/views/task_view_state.h"

namespace velmo {

// The someday list shows tags and hides the task home; every other list takes TaskRowFields' own
// defaults.
TaskRowFields SystemTaskListScope::defaultRowFields() const {
  if (listId == SystemTaskListId::someday) return TaskRowFields{.showTags = true, .showTaskHome = false};
  return TaskRowFields{};
}

// Only the deadlines list groups by deadline timeline by default.
TaskViewGroup SystemTaskListScope::defaultGroup() const {
  return listId == SystemTaskListId::deadlines ? TaskViewGroup::deadlineTimeline : TaskViewGroup::none;
}

TaskViewConfig builtInTaskView(TaskViewGroup group, TaskRowFields rowFields) {
  return TaskViewConfig{.id = std::string(kAllTaskViewId),
                        .name = std::string(kAllTaskViewName),
                        .group = group,
                        .display = TaskViewDisplayOptions{.rowFields = rowFields, .showProjects = true}};
}

TaskViewState TaskViewState::initial(TaskViewGroup group, TaskRowFields rowFields) {
  return TaskViewState{.views = {builtInTaskView(group, rowFields)}, .activeViewId = std::string(kAllTaskViewId)};
}

// Searches the views by id in order. When no view matches, it returns a shared static built-in
// view with no grouping and default row fields, not the scope's defaults, so the returned
// reference stays valid.
const TaskViewConfig& TaskViewState::activeView() const {
  for (const auto& view : views) {
    if (view.id == activeViewId) return view;
  }
  static const TaskViewConfig fallback = builtInTaskView(TaskViewGroup::none, TaskRowFields{});
  return fallback;
}

std::string toString(const TaskViewConfig& view) {
  std::string filters = "[";
  for (std::size_t i = 0; i < view.filters.size(); ++i) filters += (i ? ", " : "") + toString(view.filters[i]);
  filters += "]";
  const auto& fields = view.display.rowFields;
  auto flag = [](bool value) { return value ? std::string("true") : std::string("false"); };
  return "TaskViewConfig(id: " + view.id + ", name: " + view.name + ", filters: " + filters +
         ", sort: " + toString(view.sort) + ", group: " + toString(view.group) +
         ", display: TaskViewDisplayOptions(rowFields: TaskRowFields(showTags: " + flag(fields.showTags) +
         ", showTaskHome: " + flag(fields.showTaskHome) + ", showNotesPreview: " + flag(fields.showNotesPreview) +
         "), showProjects: " + flag(view.display.showProjects) + "))";
}

std::string toString(const TaskViewState& state) {
  std::string views = "[";
  for (std::size_t i = 0; i < state.views.size(); ++i) views += (i ? ", " : "") + toString(state.views[i]);
  // The closing bracket of the views list is added here rather than after the loop.
  return "TaskViewState(views: " + views + "], activeViewId: " + state.activeViewId + ")";
}

std::ostream& operator<<(std::ostream& out, const TaskViewConfig& view) { return out << toString(view); }
std::ostream& operator<<(std::ostream& out, const TaskViewState& state) { return out << toString(state); }

}  // namespace velmo
