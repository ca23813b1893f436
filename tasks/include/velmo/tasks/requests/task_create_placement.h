/*
 * Each destination kind (inbox, area, project with an optional section, or a built-in system list)
 * has its own struct, and the variant holds exactly one of them.
 */
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "velmo/tasks/models/sidebar.h"

namespace velmo {

// Where a new task goes. afterTaskId places it after that task in the
// destination's manual order; none puts it first.

struct TaskCreateInboxPlacement {
  std::optional<std::string> afterTaskId;
  bool operator==(const TaskCreateInboxPlacement&) const = default;
};

struct TaskCreateAreaPlacement {
  std::string areaId;
  std::optional<std::string> afterTaskId;
  bool operator==(const TaskCreateAreaPlacement&) const = default;
};

struct TaskCreateProjectPlacement {
  std::string projectId;
  std::optional<std::string> sectionId;
  std::optional<std::string> afterTaskId;
  bool operator==(const TaskCreateProjectPlacement&) const = default;
};

struct TaskCreateSystemListPlacement {
  // A default-constructed system-list placement targets the today list.
  SystemTaskListId listId = SystemTaskListId::today;
  std::optional<std::string> afterTaskId;
  bool operator==(const TaskCreateSystemListPlacement&) const = default;
};

using TaskCreatePlacement = std::variant<TaskCreateInboxPlacement, TaskCreateAreaPlacement, TaskCreateProjectPlacement,
                                         TaskCreateSystemListPlacement>;

// Reads afterTaskId from whichever alternative the placement holds. The answer is a reference into
// that placement, so it is valid only while the placement lives.
const std::optional<std::string>& afterTaskIdOf(const TaskCreatePlacement& placement);

std::string toString(const TaskCreatePlacement& placement);

}  // namespace velmo
