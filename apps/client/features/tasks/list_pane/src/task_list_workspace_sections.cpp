/*
 * Works out the rules for each task list section: whether its header shows, whether its rows can
 * be reordered and whether it can be selected. mapTaskSectionToWorkspace turns one domain section
 * into a workspace section. paneSectionsOf turns a ready pane state into the section ids and row
 * ids the item list works with. Both use the same canReorder and isSelectable rules, so the two
 * views agree on them.
 */
#include "velmo/task_list_pane/task_list_workspace_sections.h"

namespace velmo {

namespace {

TaskWorkspaceTaskSectionHeaderVisibility workspaceVisibility(TaskSectionHeaderVisibility visibility) {
  switch (visibility) {
    case TaskSectionHeaderVisibility::always: return TaskWorkspaceTaskSectionHeaderVisibility::always;
    case TaskSectionHeaderVisibility::whenNotEmpty: return TaskWorkspaceTaskSectionHeaderVisibility::whenNotEmpty;
    case TaskSectionHeaderVisibility::never: return TaskWorkspaceTaskSectionHeaderVisibility::never;
  }
  // Reached only for a value outside the three enumerators.
  return TaskWorkspaceTaskSectionHeaderVisibility::always;
}

// A section with no header, a project's logged section and the completed-today section all refuse
// reordering.
bool canReorder(const TaskSection& section) {
  return section.headerVisibility != TaskSectionHeaderVisibility::never &&
         section.role != TaskSectionRole::projectLogged && section.role != TaskSectionRole::completedToday;
}

bool isSelectable(const TaskSection& section) {
  return section.isSelectable || section.role == TaskSectionRole::projectSection;
}

bool showsHeader(const TaskSection& section) {
  switch (section.headerVisibility) {
    case TaskSectionHeaderVisibility::always: return true;
    // A whenNotEmpty header disappears once the section has no tasks.
    case TaskSectionHeaderVisibility::whenNotEmpty: return !section.tasks.empty();
    case TaskSectionHeaderVisibility::never: return false;
  }
  return false;
}

std::vector<std::string> idsOf(const TaskList& tasks) {
  std::vector<std::string> ids;
  ids.reserve(tasks.size());
  for (const auto& task : tasks) ids.push_back(task->id);
  return ids;
}

}  // namespace

TaskWorkspaceTaskSection mapTaskSectionToWorkspace(const TaskSection& section,
                                                   std::optional<std::vector<TaskWorkspaceEntry>> entries) {
  // When no entries are given, each task becomes a plain task entry, in the section's order.
  if (!entries) {
    entries.emplace();
    entries->reserve(section.tasks.size());
    for (const auto& task : section.tasks) entries->push_back(TaskWorkspaceTaskEntry{*task});
  }
  auto mapped =
      TaskWorkspaceTaskSection::ofEntries(section.id, section.title, workspaceVisibility(section.headerVisibility),
                                          std::move(*entries));
  mapped.canReorder = canReorder(section);
  mapped.acceptsMembershipDrop = section.acceptsMembershipDrop;
  mapped.isSelectable = isSelectable(section);
  return mapped;
}

std::vector<TaskListPaneSection> paneSectionsOf(const TaskListPaneState& rendered) {
  const auto* ready = readyOf(rendered);
  if (!ready) return {};
  std::vector<TaskListPaneSection> sections;
  // A flat body, or a sectioned one with no sections, becomes one reorderable section holding
  // every task under kFlatTaskSectionId.
  if (ready->bodyMode == TaskListBodyMode::flat || ready->sections.empty()) {
    sections.push_back({.id = kFlatTaskSectionId, .itemIds = idsOf(ready->tasks), .canReorder = true});
  } else {
    for (const auto& section : ready->sections) {
      sections.push_back({.id = section.id,
                          .title = section.title.value_or(""),
                          .showsHeader = showsHeader(section),
                          .itemIds = idsOf(section.tasks),
                          .canReorder = canReorder(section),
                          .acceptsMembershipDrop = section.acceptsMembershipDrop,
                          .isSelectable = isSelectable(section),
                          .role = section.role});
    }
  }
  // Completed tasks get a trailing section of their own, only when there are any, and it can never
  // be reordered.
  if (!ready->completedTasks.empty()) {
    sections.push_back({.id = kCompletedTasksSectionId,
                        .itemIds = idsOf(ready->completedTasks),
                        .canReorder = false,
                        .role = TaskSectionRole::completedToday});
  }
  return sections;
}

}  // namespace velmo
