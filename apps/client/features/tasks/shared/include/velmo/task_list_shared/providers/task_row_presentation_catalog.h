#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/data/providers/async_value.h"
#include "velmo/tasks/domain/tag_inheritance.h"
#include "velmo/tasks/models/project.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/repositories/area_repository.h"
#include "velmo/tasks/repositories/project_repository.h"
#include "velmo/tasks/repositories/project_section_repository.h"

namespace velmo {

// Where a task lives, as its row names it.
struct TaskRowHomePresentation {
  std::string name;
  std::string label;  // "Project: Garden", "Area: Home"
  bool operator==(const TaskRowHomePresentation&) const = default;
};

// Areas, projects and sections by id, for naming where tasks live. Read-only;
// when a list holds an id twice the later entry wins.
class TaskRowPresentationCatalog {
 public:
  TaskRowPresentationCatalog(const std::vector<Area>& areas, const std::vector<Project>& projects,
                             const std::vector<ProjectSection>& projectSections = {});

  const Area* areaById(const std::string& id) const;
  const Project* projectById(const std::string& id) const;
  std::optional<TaskRowHomePresentation> taskHomeForTask(const Task& task) const;
  // Only a section of the task's own project counts.
  std::optional<std::string> projectSectionTitleForTask(const Task& task) const;
  // "Parent › Area › Project › Section", at most two levels of areas.
  std::optional<std::string> fullLineageForTask(const Task& task) const;

 private:
  const ProjectSection* sectionOf(const Task& task) const;

  std::unordered_map<std::string, Area> areas_;
  std::unordered_map<std::string, Project> projects_;
  std::unordered_map<std::string, ProjectSection> sections_;
};

using SharedTaskRowCatalog = std::shared_ptr<const TaskRowPresentationCatalog>;

// The catalog's inputs: the areas, the active, logged and trashed projects
// and all sections, each as its stream's latest state.
struct TaskRowCatalogInputs {
  AsyncValue<std::vector<Area>> areas;
  AsyncValue<std::vector<Project>> activeProjects;
  AsyncValue<std::vector<Project>> loggedProjects;
  AsyncValue<std::vector<Project>> trashedProjects;
  AsyncValue<std::vector<ProjectSection>> sections;
};

// The first input error, in the order above; else the catalog once every
// input has a value (projects merged active, logged, trashed: a later list
// wins). While an input loads again, the last catalog stays, so the names on
// screen never blink; loading only before the first complete catalog.
AsyncValue<SharedTaskRowCatalog> combineTaskRowCatalog(const TaskRowCatalogInputs& inputs,
                                                       const SharedTaskRowCatalog& last);

// The catalog over the live data, on the storage thread: a new one after each
// change of the areas, projects or sections; task writes rebuild nothing.
Observable<SharedTaskRowCatalog> watchTaskRowPresentationCatalog(AreaRepository& areas, ProjectRepository& projects,
                                                                 ProjectSectionRepository& sections);

// What the views' filters see of a task: its area and inherited tags through
// its project and areas, over the live areas and active projects.
Observable<std::shared_ptr<const TaskRelationshipResolver>> watchTaskRelationshipResolver(AreaRepository& areas,
                                                                                          ProjectRepository& projects);

}  // namespace velmo
