#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/models/task_recurrence_rule.h"

namespace velmo {

enum class TaskInputTokenKind { when, deadline, destination, tag, section, recurrence };

// "TaskInputTokenKind.when" and so on.
std::string toString(TaskInputTokenKind kind);
// "when", "deadline", ...
std::string_view nameOf(TaskInputTokenKind kind);

// One recognised span of a typed line. Offsets are UTF-16 code units (as a
// QString counts them), start inclusive, end exclusive.
struct TaskInputToken {
  TaskInputTokenKind kind = TaskInputTokenKind::when;
  std::size_t start = 0;
  std::size_t end = 0;
  std::u16string text;  // the span as typed, an absorbed "by" or "for" included
  std::optional<TaskWhenSlot> slot;  // the slot of the day the span plans for
  std::optional<TaskReminderTimeOfDay> reminderTime;
  std::optional<TaskRecurrenceRule> recurrenceRule;

  bool operator==(const TaskInputToken&) const = default;
};

std::string toString(const TaskInputToken& token);
std::ostream& operator<<(std::ostream& out, const TaskInputToken& token);

}  // namespace velmo

template <>
struct std::hash<velmo::TaskInputToken> {
  std::size_t operator()(const velmo::TaskInputToken& token) const noexcept;
};
