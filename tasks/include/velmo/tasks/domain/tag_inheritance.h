#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmo/tasks/models/project.h"
#include "velmo/tasks/models/tag.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

enum class TagInheritanceSourceKind { area, project };

// Where an inherited tag comes from ("Inherited from <title>").
struct TagInheritanceSource {
  TagInheritanceSourceKind kind = TagInheritanceSourceKind::area;
  std::string id;
  std::string title;
  bool operator==(const TagInheritanceSource&) const = default;
};

struct InheritedTag {
  Tag tag;
  TagInheritanceSource source;
  bool operator==(const InheritedTag&) const = default;
};

// What a resolver says of one task: its effective area and tags (tag ids in
// the order they were added, each once).
struct TaskRelationshipContext {
  std::optional<std::string> areaId;
  std::vector<std::string> tagIds;

  bool hasTag(const std::string& id) const;
  bool operator==(const TaskRelationshipContext&) const = default;
};

class TaskRelationshipResolver {
 public:
  virtual ~TaskRelationshipResolver() = default;
  virtual TaskRelationshipContext resolve(const Task& task) const = 0;
};

// A task's own area and tags; nothing inherited.
class DirectTaskRelationshipResolver final : public TaskRelationshipResolver {
 public:
  TaskRelationshipContext resolve(const Task& task) const override;
  static const DirectTaskRelationshipResolver& shared();
};

// Resolves with inheritance: a task also carries the tags of its project and
// of its area's path; an area or project those of the areas above it.
class TaskRelationshipSnapshot final : public TaskRelationshipResolver {
 public:
  TaskRelationshipSnapshot(const std::vector<Area>& areas, const std::vector<Project>& projects);

  TaskRelationshipContext resolve(const Task& task) const override;

  // Broadest source first; a tag several sources carry goes to the nearest.
  std::vector<InheritedTag> inheritedTagsForTaskHome(const std::optional<std::string>& areaId,
                                                     const std::optional<std::string>& projectId) const;
  std::vector<InheritedTag> inheritedTagsForArea(const std::string& areaId) const;
  std::vector<InheritedTag> inheritedTagsForProject(const std::string& projectId) const;

 private:
  struct SourceGroup {
    TagInheritanceSource source;
    std::vector<Tag> tags;
  };

  std::vector<SourceGroup> areaPath(const std::optional<std::string>& areaId) const;
  static std::vector<InheritedTag> broadestFirst(const std::vector<SourceGroup>& nearestFirst);

  std::unordered_map<std::string, Area> areas_;
  std::unordered_map<std::string, Project> projects_;
};

}  // namespace velmo
