#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velmo/base/instant.h"
#include "velmo/local_db/tables/projects_table.h"
#include "velmo/local_db/tables/tasks_table.h"
#include "velmo/tasks/requests/task_field_patch.h"

namespace velmo {

inline constexpr std::string_view kDeadlineUpdateNeedsValueMessage = "Deadline updates must set or clear a value.";

// The deadline_on value; none removes the deadline.
struct TaskDeadlineColumns {
  std::optional<std::string> deadlineOn;
  bool operator==(const TaskDeadlineColumns&) const = default;
};

// Throws StateError for TaskFieldUnchanged: a caller that asks for a deadline
// update must say what the deadline becomes.
TaskDeadlineColumns mapTaskDeadlinePatch(const TaskFieldPatch<CalendarDay>& patch);

// Each writes the deadline and the change time; nothing else.
TasksCompanion taskDeadlineCompanion(const TaskDeadlineColumns& columns, const std::string& updatedAt);
ProjectsCompanion projectDeadlineCompanion(const std::optional<CalendarDay>& deadline, const std::string& updatedAt);

}  // namespace velmo
