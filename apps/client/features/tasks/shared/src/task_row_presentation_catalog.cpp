/*
 * Indexes areas, projects and project sections by id so task rows can show their home and lineage,
 * and builds that catalog from repository streams. Active, logged and trashed projects are merged
 * into one list, so a task still gets a home label when its project is logged or trashed.
 * combineTaskRowCatalog folds five async inputs into one value: the first error wins, a
 * still-loading input keeps the previous catalog if there is one, and a complete set builds a new
 * catalog.
 */
#include "velmo/task_list_shared/providers/task_row_presentation_catalog.h"

#include "velmo/data/streams/combine_latest.h"

namespace velmo {

namespace {

template <class T>
std::unordered_map<std::string, T> byId(const std::vector<T>& values) {
  std::unordered_map<std::string, T> map;
  // insert_or_assign lets a later duplicate id replace an earlier one, so a trashed project
  // overrides an active project with the same id.
  for (const auto& value : values) map.insert_or_assign(value.id, value);
  return map;
}

template <class Map>
const typename Map::mapped_type* lookup(const Map& map, const std::optional<std::string>& id) {
  if (!id) return nullptr;
  const auto found = map.find(*id);
  return found == map.end() ? nullptr : &found->second;
}

std::vector<Project> mergedProjects(const std::vector<Project>& active, const std::vector<Project>& logged,
                                    const std::vector<Project>& trashed) {
  std::vector<Project> all = active;
  all.insert(all.end(), logged.begin(), logged.end());
  all.insert(all.end(), trashed.begin(), trashed.end());
  return all;
}

}  // namespace

TaskRowPresentationCatalog::TaskRowPresentationCatalog(const std::vector<Area>& areas,
                                                       const std::vector<Project>& projects,
                                                       const std::vector<ProjectSection>& projectSections)
    : areas_(byId(areas)), projects_(byId(projects)), sections_(byId(projectSections)) {}

const Area* TaskRowPresentationCatalog::areaById(const std::string& id) const { return lookup(areas_, id); }
const Project* TaskRowPresentationCatalog::projectById(const std::string& id) const { return lookup(projects_, id); }

// A project home takes precedence over an area home; a task in project "Q3" yields the title "Q3"
// and the label "Project: Q3".
std::optional<TaskRowHomePresentation> TaskRowPresentationCatalog::taskHomeForTask(const Task& task) const {
  if (const auto* project = lookup(projects_, task.projectId)) {
    return TaskRowHomePresentation{project->title, "Project: " + project->title};
  }
  if (const auto* area = lookup(areas_, task.areaId)) return TaskRowHomePresentation{area->title, "Area: " + area->title};
  return std::nullopt;
}

// A section counts only if it belongs to the task's own project, so a section id from another
// project is ignored.
const ProjectSection* TaskRowPresentationCatalog::sectionOf(const Task& task) const {
  const auto* section = lookup(sections_, task.sectionId);
  return section && task.projectId && section->projectId == *task.projectId ? section : nullptr;
}

std::optional<std::string> TaskRowPresentationCatalog::projectSectionTitleForTask(const Task& task) const {
  const auto* section = sectionOf(task);
  return section ? std::optional<std::string>(section->title) : std::nullopt;
}

// Joins titles with " › ", as in "Home › Garden › Fence › Parts" for parent area, area, project
// and section. At most one parent-area level is added above the area.
std::optional<std::string> TaskRowPresentationCatalog::fullLineageForTask(const Task& task) const {
  std::vector<std::string> parts;
  auto addAreaPath = [&](const Area& area) {
    if (const auto* parent = lookup(areas_, area.parentAreaId)) parts.push_back(parent->title);
    parts.push_back(area.title);
  };
  if (const auto* project = lookup(projects_, task.projectId)) {
    if (const auto* area = lookup(areas_, project->areaId)) addAreaPath(*area);
    parts.push_back(project->title);
    if (const auto* section = sectionOf(task)) parts.push_back(section->title);
  } else if (const auto* area = lookup(areas_, task.areaId)) {
    addAreaPath(*area);
  } else {
    return std::nullopt;
  }
  std::string lineage;
  for (std::size_t i = 0; i < parts.size(); ++i) lineage += (i ? " \u203A " : "") + parts[i];
  return lineage;
}

AsyncValue<SharedTaskRowCatalog> combineTaskRowCatalog(const TaskRowCatalogInputs& in, const SharedTaskRowCatalog& last) {
  // Errors are checked in input order before any values, so an error in any input surfaces even
  // while other inputs are still loading.
  for (const auto* error : {std::get_if<AsyncError>(&in.areas), std::get_if<AsyncError>(&in.activeProjects),
                            std::get_if<AsyncError>(&in.loggedProjects), std::get_if<AsyncError>(&in.trashedProjects),
                            std::get_if<AsyncError>(&in.sections)}) {
    if (error) return *error;
  }
  const auto* areas = valueOf(in.areas);
  const auto* active = valueOf(in.activeProjects);
  const auto* logged = valueOf(in.loggedProjects);
  const auto* trashed = valueOf(in.trashedProjects);
  const auto* sections = valueOf(in.sections);
  if (!areas || !active || !logged || !trashed || !sections) {
    if (last) return AsyncData<SharedTaskRowCatalog>{last};
    return AsyncLoading{};
  }
  return AsyncData<SharedTaskRowCatalog>{
      std::make_shared<const TaskRowPresentationCatalog>(*areas, mergedProjects(*active, *logged, *trashed), *sections)};
}

// Builds a new catalog from the latest values of all five streams through combineLatestOf.
Observable<SharedTaskRowCatalog> watchTaskRowPresentationCatalog(AreaRepository& areas, ProjectRepository& projects,
                                                                 ProjectSectionRepository& sections) {
  return detail::combineLatestOf(
      [](const std::vector<Area>& a, const std::vector<Project>& active, const std::vector<Project>& logged,
         const std::vector<Project>& trashed, const std::vector<ProjectSection>& s) {
        return std::make_shared<const TaskRowPresentationCatalog>(a, mergedProjects(active, logged, trashed), s);
      },
      areas.watchActiveAreas(), projects.watchActiveProjects(), projects.watchLoggedProjects(),
      projects.watchTrashedProjects(), sections.watchAllProjectSections());
}

// The resolver snapshot uses only active areas and projects, unlike the row catalog, which also
// includes logged and trashed projects.
Observable<std::shared_ptr<const TaskRelationshipResolver>> watchTaskRelationshipResolver(AreaRepository& areas,
                                                                                          ProjectRepository& projects) {
  return combineLatest2(areas.watchActiveAreas(), projects.watchActiveProjects(),
                        [](const std::vector<Area>& a, const std::vector<Project>& p) {
                          return std::shared_ptr<const TaskRelationshipResolver>(
                              std::make_shared<const TaskRelationshipSnapshot>(a, p));
                        });
}

}  // namespace velmo
