/*
 * Checks, names and prints the filters of a task view. A TaskViewFilter is a variant with one
 * alternative per filter field. fieldOf and idOf read any alternative the same way, while
 * isTaskViewFilterValid and toString visit each alternative with its own rule. allowsMultiple and
 * taskViewFilterFieldAvailable decide which fields a view may repeat and which fields a system
 * list offers.
 */
#include "velmo/tasks/views/task_view_filter.h"

#include <sstream>

#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

// Only a range can be invalid: it needs both ends, and start must be on or before end. Exact days
// and relative values always pass.
template <class Relative>
bool isDateValueValid(const TaskViewDateFilterValue<Relative>& value) {
  const auto* range = std::get_if<TaskViewDateRangeFilter>(&value);
  if (!range) return true;
  return range->start && range->end && *range->start <= *range->end;
}

// {"a", "b"} gives "[a, b]" and an empty list gives "[]".
std::string joined(const std::vector<std::string>& ids) {
  std::string text = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? ", " : "") + ids[i];
  return text + "]";
}

std::string dayText(const std::optional<CalendarDay>& day) { return day ? formatDateOnly(*day) : "null"; }

// Prints an exact day as date(...), a range as range(start, end) with null for a missing end, and
// a relative value through its own toString.
template <class Relative>
std::string dateValueText(const TaskViewDateFilterValue<Relative>& value) {
  return std::visit(
      [](const auto& member) -> std::string {
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, TaskViewExactDateFilter>) {
          return "date(" + formatDateOnly(member.date) + ")";
        } else if constexpr (std::is_same_v<T, TaskViewDateRangeFilter>) {
          return "range(" + dayText(member.start) + ", " + dayText(member.end) + ")";
        } else {
          return toString(member.value);
        }
      },
      value);
}

}  // namespace

// Title, when, deadline and tags may appear more than once in a view; every other field may appear
// at most once.
bool allowsMultiple(TaskViewFilterField field) {
  switch (field) {
    case TaskViewFilterField::title:
    case TaskViewFilterField::when:
    case TaskViewFilterField::deadline:
    case TaskViewFilterField::tags:
      return true;
    default:
      return false;
  }
}

bool requiresValue(TaskViewTitleOperator op) {
  return op != TaskViewTitleOperator::isEmpty && op != TaskViewTitleOperator::isNotEmpty;
}

// The variant index is cast straight to the enum, so TaskViewFilter must list its alternatives in
// the same order as the TaskViewFilterField enumerators.
TaskViewFilterField fieldOf(const TaskViewFilter& filter) { return static_cast<TaskViewFilterField>(filter.index()); }

const std::string& idOf(const TaskViewFilter& filter) {
  return std::visit([](const auto& member) -> const std::string& { return member.id; }, filter);
}

bool isTaskViewFilterValid(const TaskViewFilter& filter) {
  struct Validity {
    bool operator()(const TaskViewTitleFilter& f) const {
      // isEmpty and isNotEmpty need no text; every other operator needs a value that is not blank.
      return !requiresValue(f.op) || (f.value && !isBlank(*f.value));
    }
    bool operator()(const TaskViewStatusFilter&) const { return true; }
    bool operator()(const TaskViewWhenFilter& f) const { return isDateValueValid(f.value); }
    bool operator()(const TaskViewDeadlineFilter& f) const { return isDateValueValid(f.value); }
    bool operator()(const TaskViewAreaFilter& f) const { return !f.areaIds.empty(); }
    bool operator()(const TaskViewProjectFilter& f) const { return !f.projectIds.empty(); }
    bool operator()(const TaskViewTagsFilter& f) const {
      // The none operator stands on its own; every other tags operator needs at least one tag.
      return f.op == TaskViewTagsOperator::none || !f.tagIds.empty();
    }
    bool operator()(const TaskViewHasFilter& f) const { return f.has.has_value(); }
  };
  return std::visit(Validity{}, filter);
}

// Only the when field is restricted, and it is offered just in the deadlines and logbook lists.
bool taskViewFilterFieldAvailable(SystemTaskListId list, TaskViewFilterField field) {
  if (field != TaskViewFilterField::when) return true;
  return list == SystemTaskListId::deadlines || list == SystemTaskListId::logbook;
}

std::string toString(const TaskViewFilter& filter) {
  struct Text {
    std::string operator()(const TaskViewTitleFilter& f) const {
      return "operator: " + toString(f.op) + ", value: " + f.value.value_or("null");
    }
    std::string operator()(const TaskViewStatusFilter& f) const {
      return "operator: " + toString(f.op) + ", status: " + toString(f.status);
    }
    std::string operator()(const TaskViewWhenFilter& f) const { return "value: " + dateValueText(f.value); }
    std::string operator()(const TaskViewDeadlineFilter& f) const { return "value: " + dateValueText(f.value); }
    std::string operator()(const TaskViewAreaFilter& f) const {
      return "operator: " + toString(f.op) + ", areaIds: " + joined(f.areaIds);
    }
    std::string operator()(const TaskViewProjectFilter& f) const {
      return "operator: " + toString(f.op) + ", projectIds: " + joined(f.projectIds);
    }
    std::string operator()(const TaskViewTagsFilter& f) const {
      return "operator: " + toString(f.op) + ", tagIds: " + joined(f.tagIds);
    }
    std::string operator()(const TaskViewHasFilter& f) const {
      return "has: " + (f.has ? toString(*f.has) : std::string("null"));
    }
  };
  // The result reads like TaskViewFilter.<field>(id: x, operator: ..., value: ...), with the field
  // name taken from enumName.
  return "TaskViewFilter." + std::string(enumName(fieldOf(filter))) + "(id: " + idOf(filter) + ", " +
         std::visit(Text{}, filter) + ")";
}

std::ostream& operator<<(std::ostream& out, const TaskViewFilter& filter) { return out << toString(filter); }

}  // namespace velmo
