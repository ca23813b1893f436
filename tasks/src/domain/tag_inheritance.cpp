/*
 * Resolves which area and tags a task relates to. The direct resolver reads these from the task
 * alone. The snapshot also adds tags inherited from the task's project and from the chain of
 * parent areas. areaPath walks parent links nearest first and stops at a missing area or a
 * repeated id. broadestFirst keeps each tag only at its nearest source, then reverses the groups
 * so the broadest area comes first.
 */
#include "velmo/tasks/domain/tag_inheritance.h"

#include <algorithm>
#include <unordered_set>

namespace velmo {

bool TaskRelationshipContext::hasTag(const std::string& id) const {
  return std::find(tagIds.begin(), tagIds.end(), id) != tagIds.end();
}

namespace {

void addOnce(std::vector<std::string>& ids, const std::string& id) {
  // A linear search keeps first-seen order and skips duplicates.
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

}  // namespace

TaskRelationshipContext DirectTaskRelationshipResolver::resolve(const Task& task) const {
  TaskRelationshipContext context{task.areaId, {}};
  for (const auto& id : task.tagIds) addOnce(context.tagIds, id);
  return context;
}

const DirectTaskRelationshipResolver& DirectTaskRelationshipResolver::shared() {
  // As a function-local static, it is built once on first use and shared by all callers.
  static const DirectTaskRelationshipResolver resolver;
  return resolver;
}

TaskRelationshipSnapshot::TaskRelationshipSnapshot(const std::vector<Area>& areas, const std::vector<Project>& projects) {
  for (const Area& area : areas) areas_.insert_or_assign(area.id, area);
  for (const Project& project : projects) projects_.insert_or_assign(project.id, project);
}

std::vector<TaskRelationshipSnapshot::SourceGroup> TaskRelationshipSnapshot::areaPath(
    const std::optional<std::string>& areaId) const {
  std::vector<SourceGroup> groups;
  std::unordered_set<std::string> seen;
  std::optional<std::string> current = areaId;
  // The seen set stops a parent cycle: for a pointing to b and b pointing to a, the walk yields a
  // and b, then ends.
  while (current && seen.insert(*current).second) {
    const auto found = areas_.find(*current);
    if (found == areas_.end()) break;
    const Area& area = found->second;
    groups.push_back({{TagInheritanceSourceKind::area, area.id, area.title}, area.tags});
    current = area.parentAreaId;
  }
  return groups;
}

std::vector<InheritedTag> TaskRelationshipSnapshot::broadestFirst(const std::vector<SourceGroup>& nearestFirst) {
  std::unordered_set<std::string> given;
  std::vector<std::vector<InheritedTag>> kept(nearestFirst.size());
  for (std::size_t i = 0; i < nearestFirst.size(); ++i) {
    for (const Tag& tag : nearestFirst[i].tags) {
      // A tag given by a nearer source is not repeated by a broader one. With project {x} and area
      // {x, y}, x is credited to the project and y to the area; the output lists y (area) before x
      // (project).
      if (given.insert(tag.id).second) kept[i].push_back({tag, nearestFirst[i].source});
    }
  }
  std::vector<InheritedTag> result;
  for (auto group = kept.rbegin(); group != kept.rend(); ++group) result.insert(result.end(), group->begin(), group->end());
  return result;
}

std::vector<InheritedTag> TaskRelationshipSnapshot::inheritedTagsForTaskHome(
    const std::optional<std::string>& areaId, const std::optional<std::string>& projectId) const {
  std::vector<SourceGroup> groups;
  const Project* project = nullptr;
  if (projectId) {
    if (const auto found = projects_.find(*projectId); found != projects_.end()) project = &found->second;
  }
  if (project) groups.push_back({{TagInheritanceSourceKind::project, project->id, project->title}, project->tags});
  // An explicit area wins; otherwise the project's area supplies the path.
  const auto path = areaPath(areaId ? areaId : (project ? project->areaId : std::nullopt));
  groups.insert(groups.end(), path.begin(), path.end());
  return broadestFirst(groups);
}

std::vector<InheritedTag> TaskRelationshipSnapshot::inheritedTagsForArea(const std::string& areaId) const {
  const auto found = areas_.find(areaId);
  if (found == areas_.end()) return {};
  // An area inherits from its parents, not from itself, so the walk starts at its parent.
  return broadestFirst(areaPath(found->second.parentAreaId));
}

std::vector<InheritedTag> TaskRelationshipSnapshot::inheritedTagsForProject(const std::string& projectId) const {
  const auto found = projects_.find(projectId);
  if (found == projects_.end()) return {};
  return broadestFirst(areaPath(found->second.areaId));
}

TaskRelationshipContext TaskRelationshipSnapshot::resolve(const Task& task) const {
  TaskRelationshipContext context;
  context.areaId = task.areaId;
  // The project's area fills in only when the task has no area of its own.
  if (!context.areaId && task.projectId) {
    if (const auto found = projects_.find(*task.projectId); found != projects_.end()) {
      context.areaId = found->second.areaId;
    }
  }
  // The task's own tags come first, followed by inherited ones not already present.
  for (const auto& id : task.tagIds) addOnce(context.tagIds, id);
  for (const auto& inherited : inheritedTagsForTaskHome(task.areaId, task.projectId)) {
    addOnce(context.tagIds, inherited.tag.id);
  }
  return context;
}

}  // namespace velmo
