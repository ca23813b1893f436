/*
 * Renders each task-create placement as readable text, such as TaskCreateAreaPlacement(areaId: a1,
 * afterTaskId: null), and reads the afterTaskId that every placement kind carries. Both functions
 * dispatch on the placement variant with std::visit; an absent optional field prints as null.
 */
#include "velmo/tasks/requests/task_create_placement.h"

namespace velmo {
namespace {

std::string text(const std::optional<std::string>& value) { return value ? *value : "null"; }

struct PlacementText {
  std::string operator()(const TaskCreateInboxPlacement& p) const {
    return "TaskCreateInboxPlacement(afterTaskId: " + text(p.afterTaskId) + ")";
  }
  std::string operator()(const TaskCreateAreaPlacement& p) const {
    return "TaskCreateAreaPlacement(areaId: " + p.areaId + ", afterTaskId: " + text(p.afterTaskId) + ")";
  }
  std::string operator()(const TaskCreateProjectPlacement& p) const {
    return "TaskCreateProjectPlacement(projectId: " + p.projectId + ", sectionId: " + text(p.sectionId) +
           ", afterTaskId: " + text(p.afterTaskId) + ")";
  }
  std::string operator()(const TaskCreateSystemListPlacement& p) const {
    return "TaskCreateSystemListPlacement(listId: " + toString(p.listId) + ", afterTaskId: " + text(p.afterTaskId) +
           ")";
  }
};

}  // namespace

const std::optional<std::string>& afterTaskIdOf(const TaskCreatePlacement& placement) {
  // Returns a reference into the placement itself, so the placement must outlive the result.
  return std::visit([](const auto& p) -> const std::optional<std::string>& { return p.afterTaskId; }, placement);
}

std::string toString(const TaskCreatePlacement& placement) { return std::visit(PlacementText{}, placement); }

}  // namespace velmo
