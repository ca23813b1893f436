/*
 * Equality, queries and debug text for task list pane state. Tasks are held by pointer, so
 * sameTasks compares them by value, and the section and ready-state equality operators use it so
 * that rebuilt but equal lists compare equal. toString overloads render each state and section for
 * logs, with anonymous helpers for enum names, optional text and id lists.
 */
#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"

#include <sstream>
#include <utility>

namespace velmo {

// Entries are equal when they are the same pointer (two nulls included) or both non-null with
// equal tasks; a null against a task differs.
bool sameTasks(const TaskList& a, const TaskList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && !(a[i] && b[i] && *a[i] == *b[i])) return false;
  }
  return true;
}

// Returns a copy with every other field kept.
TaskSection TaskSection::withTasks(TaskList newTasks) const {
  TaskSection copy = *this;
  copy.tasks = std::move(newTasks);
  return copy;
}

bool TaskSection::operator==(const TaskSection& other) const {
  return id == other.id && sameTasks(tasks, other.tasks) && headerVisibility == other.headerVisibility &&
         title == other.title && isArchived == other.isArchived && role == other.role &&
         acceptsMembershipDrop == other.acceptsMembershipDrop && projectId == other.projectId &&
         isSelectable == other.isSelectable;
}

bool TaskListPaneReady::operator==(const TaskListPaneReady& other) const {
  return sameTasks(tasks, other.tasks) && bodyMode == other.bodyMode && sections == other.sections &&
         projects == other.projects && baseTaskCount == other.baseTaskCount && baseTaskIds == other.baseTaskIds &&
         sameTasks(completedTasks, other.completedTasks);
}

// Loading and error states count as having tasks. A ready state uses baseTaskCount when set and
// otherwise the visible task count; for example, baseTaskCount 0 with three tasks gives false.
bool hasBaseTasks(const TaskListPaneState& state) {
  const auto* ready = readyOf(state);
  if (!ready) return true;
  return ready->baseTaskCount.value_or(ready->tasks.size()) >= 1;
}

// Each entry is dereferenced, so the list must hold no null pointers.
std::vector<std::string> taskIdsOf(const TaskList& tasks) {
  std::vector<std::string> ids;
  ids.reserve(tasks.size());
  for (const auto& task : tasks) ids.push_back(task->id);
  return ids;
}

// Concatenates in section order, keeping each section's own task order.
TaskList tasksOfSections(const std::vector<TaskSection>& sections) {
  TaskList all;
  for (const auto& section : sections) all.insert(all.end(), section.tasks.begin(), section.tasks.end());
  return all;
}

namespace {

const char* name(TaskSectionHeaderVisibility visibility) {
  switch (visibility) {
    case TaskSectionHeaderVisibility::always: return "always";
    case TaskSectionHeaderVisibility::whenNotEmpty: return "whenNotEmpty";
    case TaskSectionHeaderVisibility::never: return "never";
  }
  return "?";
}

const char* name(TaskSectionRole role) {
  switch (role) {
    case TaskSectionRole::group: return "group";
    case TaskSectionRole::projectRoot: return "projectRoot";
    case TaskSectionRole::projectSection: return "projectSection";
    case TaskSectionRole::projectLogged: return "projectLogged";
    case TaskSectionRole::areaProject: return "areaProject";
    case TaskSectionRole::completedToday: return "completedToday";
  }
  return "?";
}

// Null entries print as null instead of being dereferenced.
std::string ids(const TaskList& tasks) {
  std::string text = "[";
  for (std::size_t i = 0; i < tasks.size(); ++i) text += (i ? ", " : "") + (tasks[i] ? tasks[i]->id : "null");
  return text + "]";
}

std::string optionalText(const std::optional<std::string>& value) { return value ? *value : "null"; }

// Relies on a toString overload for T, such as those for TaskSection and TaskListProject below.
template <class T>
std::string listText(const std::vector<T>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + toString(values[i]);
  return text + "]";
}

}  // namespace

// Booleans go through the stream without boolalpha, so they print as 1 or 0.
std::string toString(const TaskSection& s) {
  std::ostringstream out;
  out << "TaskSection(id: " << s.id << ", tasks: " << ids(s.tasks) << ", headerVisibility: " << name(s.headerVisibility)
      << ", title: " << optionalText(s.title) << ", isArchived: " << s.isArchived << ", role: " << name(s.role)
      << ", acceptsMembershipDrop: " << s.acceptsMembershipDrop << ", projectId: " << optionalText(s.projectId)
      << ", isSelectable: " << s.isSelectable << ")";
  return out.str();
}

std::string toString(const TaskListProject& p) {
  return "TaskListProject(id: " + p.id + ", title: " + p.title + ", areaName: " + optionalText(p.areaName) + ")";
}

std::string toString(const TaskListPaneState& state) {
  if (std::holds_alternative<TaskListPaneLoading>(state)) return "TaskListPaneState.loading()";
  if (const auto* error = std::get_if<TaskListPaneError>(&state)) return "TaskListPaneState.error(" + error->message + ")";
  // Loading and error are handled above, so the remaining alternative is the ready state.
  const auto& r = std::get<TaskListPaneReady>(state);
  std::ostringstream out;
  out << "TaskListPaneState.ready(tasks: " << ids(r.tasks)
      << ", bodyMode: " << (r.bodyMode == TaskListBodyMode::flat ? "flat" : "sectioned")
      << ", sections: " << listText(r.sections) << ", projects: " << listText(r.projects) << ", baseTaskCount: "
      << (r.baseTaskCount ? std::to_string(*r.baseTaskCount) : "null") << ", baseTaskIds: ";
  if (r.baseTaskIds) {
    out << "{";
    bool first = true;
    // std::exchange returns true only on the first id, so no separator precedes it; ids print in
    // the container's own iteration order.
    for (const auto& id : *r.baseTaskIds) out << (std::exchange(first, false) ? "" : ", ") << id;
    out << "}";
  } else {
    out << "null";
  }
  out << ", completedTasks: " << ids(r.completedTasks) << ")";
  return out.str();
}

std::string toString(TaskListTaskDropMode mode) {
  return mode == TaskListTaskDropMode::reorder ? "TaskListTaskDropMode.reorder" : "TaskListTaskDropMode.sectionMembership";
}

std::ostream& operator<<(std::ostream& out, const TaskListPaneState& state) { return out << toString(state); }
std::ostream& operator<<(std::ostream& out, const TaskSection& section) { return out << toString(section); }

}  // namespace velmo
