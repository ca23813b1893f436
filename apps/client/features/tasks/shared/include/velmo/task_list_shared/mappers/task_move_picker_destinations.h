#pragma once

#include <string>
#include <vector>

#include "velmo/tasks/models/project.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/requests/task_movement_destination.h"

namespace velmo {

// One row of the Move picker's outline.
struct TaskMovePickerDestination {
  std::string label;
  TaskMovementDestination destination;
  int depth = 0;
  bool operator==(const TaskMovePickerDestination&) const = default;
};

// Inbox (when asked) and None, then each root area with its child areas
// (each with everything under it) before its own projects and their live
// sections, then the projects of no area. Rows whose parent is unknown are left out.
std::vector<TaskMovePickerDestination> buildTaskMovePickerDestinations(const std::vector<Area>& areas,
                                                                       bool includeInbox, bool includeProjects,
                                                                       const std::vector<Project>& projects,
                                                                       const std::vector<ProjectSection>& sections);

TaskMovementDestination taskMovementDestinationForTask(const Task& task);

}  // namespace velmo
