#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "velmo/local_db/tables/projects_table.h"
#include "velmo/local_db/tables/tasks_table.h"
#include "velmo/tasks/models/task_when.h"

namespace velmo {

// A when as its three stored columns.
struct TaskWhenStorageColumns {
  TaskWhenKind whenKind = TaskWhenKind::anytime;
  std::optional<std::string> whenOn;
  TaskWhenSlot whenSlot = TaskWhenSlot::day;
  bool operator==(const TaskWhenStorageColumns&) const = default;
};

// The three columns and the Today order key the when calls for.
struct TaskWhenColumns {
  TaskWhenKind whenKind = TaskWhenKind::anytime;
  std::optional<std::string> whenOn;
  TaskWhenSlot whenSlot = TaskWhenSlot::day;
  std::optional<std::string> todaySortKey;
  bool operator==(const TaskWhenColumns&) const = default;
};

// someday → someday whatever else is stored; date → the day when when_on reads
// as one, else anytime; anytime → none.
OptionalTaskWhen mapTaskWhenStorageRecord(TaskWhenKind whenKind, std::optional<std::string_view> whenOn,
                                          TaskWhenSlot whenSlot);

TaskWhenStorageColumns mapTaskWhenStorageValue(const OptionalTaskWhen& when);

// A day of today or earlier takes a fresh Today order key from nextSortKey;
// anything else takes none and leaves nextSortKey uncalled.
TaskWhenColumns mapTaskWhenValue(const OptionalTaskWhen& when, CalendarDay today,
                                 const std::function<std::string()>& nextSortKey);

// Writes the when columns and the change time; nothing else.
TasksCompanion taskWhenCompanion(const TaskWhenColumns& columns, const std::string& updatedAt);
ProjectsCompanion projectWhenCompanion(const TaskWhenStorageColumns& when, const std::string& updatedAt);

}  // namespace velmo
