/*
 * Chooses which projects the sidebar lists and builds its tree. Loose projects come first,
 * followed by each top-level area. An area holds its child areas first, each with its own
 * projects, and then its own projects. A project counts as loose when it has no area or its area
 * is not among the given areas, and progress missing for a project falls back to a default value.
 */
#include "velmo/sidebar/sidebar_tree.h"

#include <optional>
#include <set>

namespace velmo {

bool sidebarListsProject(const Project& project, CalendarDay today) {
  // Only active, untrashed, available projects are listed. One with no when is always listed, one
  // with a date only once that date is today or earlier, and any other kind of when is never
  // listed.
  if (project.status != ProjectStatus::active || project.isTrashed || !project.isAvailable) return false;
  if (!project.when) return true;
  const auto* date = std::get_if<TaskWhenDate>(&*project.when);
  return date && date->date <= today;
}

TaskWorkspaceTreeModel buildSidebarTree(const std::vector<Area>& areas, const std::vector<Project>& projects,
                                        const std::map<std::string, TaskWorkspaceProjectProgress>& progress) {
  std::set<std::string> areaIds;
  for (const auto& area : areas) areaIds.insert(area.id);
  const auto projectNode = [&](const Project& project) {
    const auto found = progress.find(project.id);
    return makeTaskWorkspaceTreeNode(project.id, TaskWorkspaceNodeKind::project, project.title, {},
                                     found == progress.end() ? TaskWorkspaceProjectProgress{} : found->second);
  };
  const auto projectsIn = [&](const std::optional<std::string>& areaId) {
    std::vector<TaskWorkspaceTreeNodePtr> nodes;
    for (const auto& project : projects) {
      // A project is placed only if its area is listed; unplaced projects match only the root
      // query, where areaId is empty.
      const bool placed = project.areaId && areaIds.contains(*project.areaId);
      if (placed ? project.areaId == areaId : !areaId) nodes.push_back(projectNode(project));
    }
    return nodes;
  };

  TaskWorkspaceTreeModel model;
  model.roots = projectsIn(std::nullopt);
  for (const auto& area : areas) {
    // A child area whose parent is not listed shows at the root.
    if (area.parentAreaId && areaIds.contains(*area.parentAreaId)) continue;
    std::vector<TaskWorkspaceTreeNodePtr> children;
    for (const auto& child : areas) {
      // Child nodes are built one level deep, holding their projects and no further areas.
      if (child.parentAreaId != area.id) continue;
      children.push_back(
          makeTaskWorkspaceTreeNode(child.id, TaskWorkspaceNodeKind::childArea, child.title, projectsIn(child.id)));
    }
    for (auto& project : projectsIn(area.id)) children.push_back(std::move(project));
    // An area whose parent is not listed sits at the root but keeps the childArea kind.
    const auto kind = area.parentAreaId ? TaskWorkspaceNodeKind::childArea : TaskWorkspaceNodeKind::area;
    model.roots.push_back(makeTaskWorkspaceTreeNode(area.id, kind, area.title, std::move(children)));
  }
  return model;
}

}  // namespace velmo
