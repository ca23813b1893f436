#pragma once

#include <map>
#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/task_workspace/task_workspace_tree_model.h"
#include "velmo/tasks/models/project.h"

namespace velmo {

// The projects the sidebar lists: active, available, not in Recently
// Deleted, and planned for no day or a day not after today (someday projects
// and later ones stay out).
bool sidebarListsProject(const Project& project, CalendarDay today);

// The tree of the sidebar: root projects, root areas with their child areas
// and projects, child areas with their projects, each level in the given
// order. Projects of an area that is not listed go to the root.
TaskWorkspaceTreeModel buildSidebarTree(const std::vector<Area>& areas, const std::vector<Project>& projects,
                                        const std::map<std::string, TaskWorkspaceProjectProgress>& progress);

}  // namespace velmo
