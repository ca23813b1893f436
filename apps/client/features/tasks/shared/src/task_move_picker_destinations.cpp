/*
 * Builds the flat, indented row list for a task move picker, and maps a task back to its current
 * move destination. Rows start with an optional Inbox row and a None row at depth 0. Each
 * top-level area follows with its child areas and, when projects are included, its projects and
 * their live sections, each level one depth deeper. Projects without an area come last at depth 0.
 */
#include "velmo/task_list_shared/mappers/task_move_picker_destinations.h"

#include <functional>
#include <unordered_map>

namespace velmo {

std::vector<TaskMovePickerDestination> buildTaskMovePickerDestinations(const std::vector<Area>& areas,
                                                                       bool includeInbox, bool includeProjects,
                                                                       const std::vector<Project>& projects,
                                                                       const std::vector<ProjectSection>& sections) {
  std::vector<TaskMovePickerDestination> rows;
  if (includeInbox) rows.push_back({"Inbox", TaskMovementInbox{}, 0});
  rows.push_back({"None", TaskMovementNone{}, 0});

  // Children are indexed by parent id and only parentless areas start a walk, so an area whose
  // parent is not in the list gets no row.
  std::unordered_map<std::string, std::vector<const Area*>> childAreas;
  for (const auto& area : areas) {
    if (area.parentAreaId) childAreas[*area.parentAreaId].push_back(&area);
  }
  std::unordered_map<std::string, std::vector<const Project*>> projectsByArea;
  std::vector<const Project*> projectsWithoutArea;
  std::unordered_map<std::string, std::vector<const ProjectSection*>> sectionsByProject;
  if (includeProjects) {
    for (const auto& project : projects) {
      if (project.areaId) {
        projectsByArea[*project.areaId].push_back(&project);
      } else {
        projectsWithoutArea.push_back(&project);
      }
    }
    for (const auto& section : sections) {
      // Archived and trashed sections are left out as destinations.
      if (!section.isArchived && !section.isTrashed) sectionsByProject[section.projectId].push_back(&section);
    }
  }

  auto addProject = [&](const Project& project, int depth) {
    rows.push_back({project.title, TaskMovementProject{project.id, std::nullopt}, depth});
    for (const auto* section : sectionsByProject[project.id]) {
      rows.push_back({section->title, TaskMovementProject{project.id, section->id}, depth + 1});
    }
  };
  std::function<void(const Area&, int)> addArea = [&](const Area& area, int depth) {
    rows.push_back({area.title, TaskMovementArea{area.id}, depth});
    // Child areas come before the area's own projects, and depth grows by one for each level of
    // nesting.
    for (const auto* child : childAreas[area.id]) addArea(*child, depth + 1);
    if (includeProjects) {
      for (const auto* project : projectsByArea[area.id]) addProject(*project, depth + 1);
    }
  };
  for (const auto& area : areas) {
    if (!area.parentAreaId) addArea(area, 0);
  }
  for (const auto* project : projectsWithoutArea) addProject(*project, 0);
  return rows;
}

// Falls back to None when the home type says area or project but the matching id is missing.
TaskMovementDestination taskMovementDestinationForTask(const Task& task) {
  switch (task.homeType) {
    case TaskHomeType::inbox: return TaskMovementInbox{};
    case TaskHomeType::area:
      if (task.areaId) return TaskMovementArea{*task.areaId};
      break;
    case TaskHomeType::project:
      if (task.projectId) return TaskMovementProject{*task.projectId, task.sectionId};
      break;
    case TaskHomeType::none: break;
  }
  return TaskMovementNone{};
}

}  // namespace velmo
