/*
 * Builds minimal tasks and pane states for list tests, and flattens a pane state into pairs of
 * section id and task ids so expected layouts can be written as literal vectors.
 */
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"

namespace velmo::testing {

inline std::shared_ptr<const Task> task(const std::string& id, TaskStatus status = TaskStatus::active) {
  Task t;
  t.id = id;
  // Titles follow "Task <id>", so a title always shows its id.
  t.title = "Task " + id;
  t.status = status;
  return std::make_shared<const Task>(std::move(t));
}

inline TaskList tasks(std::initializer_list<const char*> ids) {
  TaskList list;
  for (const char* id : ids) list.push_back(task(id));
  return list;
}

inline std::vector<std::string> idsOf(const TaskList& list) {
  std::vector<std::string> ids;
  for (const auto& t : list) ids.push_back(t->id);
  return ids;
}

inline TaskSection section(const std::string& id, TaskList list) {
  // Every section built here accepts membership drops.
  return TaskSection{.id = id, .tasks = std::move(list), .acceptsMembershipDrop = true};
}

inline TaskListPaneReady flat(TaskList list) { return TaskListPaneReady{.tasks = std::move(list)}; }

inline TaskListPaneReady sectioned(std::vector<TaskSection> sections) {
  TaskListPaneReady ready{.bodyMode = TaskListBodyMode::sectioned, .sections = std::move(sections)};
  // The flat task list is derived from the sections so both views agree.
  ready.tasks = tasksOfSections(ready.sections);
  return ready;
}

// Section id → task ids, for comparing layouts at a glance.
inline std::vector<std::pair<std::string, std::vector<std::string>>> layoutOf(const TaskListPaneState& state) {
  std::vector<std::pair<std::string, std::vector<std::string>>> layout;
  const auto* ready = readyOf(state);
  // Loading and error states give an empty layout.
  if (!ready) return layout;
  // A flat state is one pair with an empty section id.
  if (ready->sections.empty()) return {{"", idsOf(ready->tasks)}};
  for (const auto& s : ready->sections) layout.emplace_back(s.id, idsOf(s.tasks));
  return layout;
}

using Layout = std::vector<std::pair<std::string, std::vector<std::string>>>;
using Ids = std::vector<std::string>;

}  // namespace velmo::testing
