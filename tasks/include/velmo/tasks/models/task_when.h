#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "velmo/base/instant.h"
#include "velmo/local_db/enums/storage_enums.h"

namespace velmo {

// Planned for a calendar day, in one of its slots.
struct TaskWhenDate {
  CalendarDay date;
  TaskWhenSlot slot = TaskWhenSlot::day;
  bool operator==(const TaskWhenDate&) const = default;
};

// Planned for some day, not a particular one.
struct TaskWhenSomeday {
  bool operator==(const TaskWhenSomeday&) const = default;
};

// When a task or project is planned. No value (std::nullopt) means anytime.
using TaskWhenValue = std::variant<TaskWhenDate, TaskWhenSomeday>;
using OptionalTaskWhen = std::optional<TaskWhenValue>;

std::string toString(const TaskWhenValue& when);
std::string toString(const OptionalTaskWhen& when);

inline const TaskWhenDate* whenDate(const OptionalTaskWhen& when) {
  return when ? std::get_if<TaskWhenDate>(&*when) : nullptr;
}
inline bool isSomeday(const OptionalTaskWhen& when) { return when && std::holds_alternative<TaskWhenSomeday>(*when); }

}  // namespace velmo
