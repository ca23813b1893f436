#pragma once

#include <optional>
#include <string>

#include "velmo/local_db/tables/tasks_table.h"
#include "velmo/tasks/requests/task_update_requests.h"

namespace velmo {

struct TaskDetailColumns {
  std::string title;
  std::optional<std::string> notes;
  bool operator==(const TaskDetailColumns&) const = default;
};

// The title trimmed; the notes kept, replaced as given (untrimmed) or removed.
TaskDetailColumns mapTaskDetailUpdate(const std::optional<std::string>& storedNotes,
                                      const TaskDetailUpdateRequest& request);

// Writes the title, the notes and the change time; nothing else.
TasksCompanion taskDetailCompanion(const TaskDetailColumns& columns, const std::string& updatedAt);

}  // namespace velmo
