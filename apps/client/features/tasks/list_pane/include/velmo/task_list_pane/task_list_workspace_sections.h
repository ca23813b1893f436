#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"
#include "velmo/task_workspace/task_list.h"

namespace velmo {

// The workspace section of a list section: same id, title and header rule;
// reorderable unless its header never shows or it holds logged or finished
// rows; selectable when the section is, or when it is a project section.
TaskWorkspaceTaskSection mapTaskSectionToWorkspace(const TaskSection& section,
                                                   std::optional<std::vector<TaskWorkspaceEntry>> entries = std::nullopt);

// A section as the item list view takes it: ids only, so building it costs
// no task copies.
struct TaskListPaneSection {
  std::string id;
  std::string title;
  bool showsHeader = false;
  std::vector<std::string> itemIds;
  bool canReorder = false;
  bool acceptsMembershipDrop = false;
  bool isSelectable = true;
  TaskSectionRole role = TaskSectionRole::group;
  bool operator==(const TaskListPaneSection&) const = default;
};

inline constexpr const char* kCompletedTasksSectionId = "completed-tasks";

// The rendered state's sections for the view: a flat list is one headerless
// section "flat"; finished rows under the list follow in a section of their
// own. Other states have none.
std::vector<TaskListPaneSection> paneSectionsOf(const TaskListPaneState& rendered);

}  // namespace velmo
