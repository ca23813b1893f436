#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/tasks/models/sidebar.h"
#include "velmo/tasks/views/task_view_enums.h"

namespace velmo {

// The value of a when or deadline filter: a relative value of its field, one
// day, or a range of days (both ends inclusive, either may still be missing
// while the user edits it). Only calendar days count.
template <class Relative>
struct TaskViewRelativeDateFilter {
  Relative value;
  bool operator==(const TaskViewRelativeDateFilter&) const = default;
};

struct TaskViewExactDateFilter {
  CalendarDay date;
  bool operator==(const TaskViewExactDateFilter&) const = default;
};

struct TaskViewDateRangeFilter {
  std::optional<CalendarDay> start;
  std::optional<CalendarDay> end;
  bool operator==(const TaskViewDateRangeFilter&) const = default;
};

template <class Relative>
using TaskViewDateFilterValue =
    std::variant<TaskViewRelativeDateFilter<Relative>, TaskViewExactDateFilter, TaskViewDateRangeFilter>;

template <class Relative>
TaskViewDateFilterMode dateFilterMode(const TaskViewDateFilterValue<Relative>& value) {
  return static_cast<TaskViewDateFilterMode>(value.index());
}

// The filters of a view. Every filter has an id, unique within its view.
// `op` is the filter's operator (a C++ keyword otherwise).
struct TaskViewTitleFilter {
  std::string id;
  TaskViewTitleOperator op = TaskViewTitleOperator::contains;
  std::optional<std::string> value;  // as typed, untrimmed
  bool operator==(const TaskViewTitleFilter&) const = default;
};

struct TaskViewStatusFilter {
  std::string id;
  TaskViewStatusOperator op = TaskViewStatusOperator::isEqual;
  TaskStatus status = TaskStatus::active;
  bool operator==(const TaskViewStatusFilter&) const = default;
};

struct TaskViewWhenFilter {
  std::string id;
  TaskViewDateFilterValue<TaskViewWhenRelative> value;
  bool operator==(const TaskViewWhenFilter&) const = default;
};

struct TaskViewDeadlineFilter {
  std::string id;
  TaskViewDateFilterValue<TaskViewDeadlineRelative> value;
  bool operator==(const TaskViewDeadlineFilter&) const = default;
};

struct TaskViewAreaFilter {
  std::string id;
  TaskViewAreaOperator op = TaskViewAreaOperator::anyOf;
  std::vector<std::string> areaIds;
  bool operator==(const TaskViewAreaFilter&) const = default;
};

struct TaskViewProjectFilter {
  std::string id;
  TaskViewProjectOperator op = TaskViewProjectOperator::anyOf;
  std::vector<std::string> projectIds;
  bool operator==(const TaskViewProjectFilter&) const = default;
};

struct TaskViewTagsFilter {
  std::string id;
  TaskViewTagsOperator op = TaskViewTagsOperator::anyOf;
  std::vector<std::string> tagIds;
  bool operator==(const TaskViewTagsFilter&) const = default;
};

struct TaskViewHasFilter {
  std::string id;
  std::optional<TaskViewHasValue> has;  // none until the user chooses
  bool operator==(const TaskViewHasFilter&) const = default;
};

// In field order: the index of a member is its TaskViewFilterField.
using TaskViewFilter = std::variant<TaskViewTitleFilter, TaskViewStatusFilter, TaskViewWhenFilter,
                                    TaskViewDeadlineFilter, TaskViewAreaFilter, TaskViewProjectFilter,
                                    TaskViewTagsFilter, TaskViewHasFilter>;

TaskViewFilterField fieldOf(const TaskViewFilter& filter);
const std::string& idOf(const TaskViewFilter& filter);

// Complete enough to take effect: a has filter needs its value, a tags filter
// ids unless its operator is none, area and project filters ids, a date range
// both days in order, a title filter whose operator compares a value a
// non-blank one. An incomplete filter stays in its view but filters nothing.
bool isTaskViewFilterValid(const TaskViewFilter& filter);

// Every field is offered on every built-in list, except When on the lists
// that are defined by their When (Today, Tomorrow, Upcoming, Anytime, Someday).
bool taskViewFilterFieldAvailable(SystemTaskListId list, TaskViewFilterField field);

// "TaskViewFilter.title(id: f1, operator: TaskViewTitleOperator.contains, value: milk)".
std::string toString(const TaskViewFilter& filter);
std::ostream& operator<<(std::ostream& out, const TaskViewFilter& filter);

}  // namespace velmo
