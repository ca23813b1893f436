#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/tasks/models/smart_list_enums.h"

namespace velmo {

// The places a location condition names.

struct SmartListLocationProject {
  std::string id;
  bool operator==(const SmartListLocationProject&) const = default;
};

struct SmartListLocationArea {
  std::string id;
  bool includeChildAreas = true;  // tasks in the area's descendant areas count too
  bool operator==(const SmartListLocationArea&) const = default;
};

struct SmartListLocationNoHome {
  bool operator==(const SmartListLocationNoHome&) const = default;
};

struct SmartListLocationInbox {
  bool operator==(const SmartListLocationInbox&) const = default;
};

using SmartListLocation =
    std::variant<SmartListLocationProject, SmartListLocationArea, SmartListLocationNoHome, SmartListLocationInbox>;

// The conditions of a smart list. Lists of locations compare in order; slots,
// tag ids and statuses compare as sets (order and repetitions do not matter).

struct SmartListLocationCondition {
  std::vector<SmartListLocation> locations;
  bool exclude = false;
  bool operator==(const SmartListLocationCondition&) const = default;
};

struct SmartListExcludeDeferredProjectsCondition {
  bool operator==(const SmartListExcludeDeferredProjectsCondition&) const = default;
};

// The When conditions: the relative one, then one type per operator that
// carries parameters. Only fromOperator makes a relative condition, so it never
// holds an operator whose parameters it would lack.
class SmartListWhenRelative {
 public:
  // Throws ArgumentError for withinNextDays, onOrBefore and between.
  static SmartListWhenRelative fromOperator(SmartListWhenOperator op);

  SmartListWhenOperator op() const { return op_; }
  bool operator==(const SmartListWhenRelative&) const = default;

 private:
  explicit SmartListWhenRelative(SmartListWhenOperator op) : op_(op) {}
  SmartListWhenOperator op_;
};

struct SmartListWhenWithinNextDays {
  int days = 0;
  bool operator==(const SmartListWhenWithinNextDays&) const = default;
};

struct SmartListWhenOnOrBefore {
  CalendarDay end;
  bool operator==(const SmartListWhenOnOrBefore&) const = default;
};

struct SmartListWhenBetween {
  CalendarDay start;
  CalendarDay end;
  bool operator==(const SmartListWhenBetween&) const = default;
};

struct SmartListTimeOfDayCondition {
  std::vector<TaskWhenSlot> slots;
  bool operator==(const SmartListTimeOfDayCondition& other) const;
};

// The Deadline conditions, made like the When conditions.
class SmartListDeadlineRelative {
 public:
  // Throws ArgumentError for withinNextDays and between.
  static SmartListDeadlineRelative fromOperator(SmartListDeadlineOperator op);

  SmartListDeadlineOperator op() const { return op_; }
  bool operator==(const SmartListDeadlineRelative&) const = default;

 private:
  explicit SmartListDeadlineRelative(SmartListDeadlineOperator op) : op_(op) {}
  SmartListDeadlineOperator op_;
};

struct SmartListDeadlineWithinNextDays {
  int days = 0;
  bool operator==(const SmartListDeadlineWithinNextDays&) const = default;
};

struct SmartListDeadlineBetween {
  CalendarDay start;
  CalendarDay end;
  bool operator==(const SmartListDeadlineBetween&) const = default;
};

struct SmartListTagsCondition {
  SmartListSetOperator op = SmartListSetOperator::anyOf;
  std::vector<std::string> tagIds;
  bool operator==(const SmartListTagsCondition& other) const;
};

struct SmartListNoTagsCondition {
  bool operator==(const SmartListNoTagsCondition&) const = default;
};

struct SmartListStatusCondition {
  std::vector<TaskStatus> statuses;
  bool operator==(const SmartListStatusCondition& other) const;
};

struct SmartListTitleOrNotesCondition {
  std::string text;  // as entered, not trimmed
  bool operator==(const SmartListTitleOrNotesCondition&) const = default;
};

struct SmartListHasCondition {
  SmartListHasProperty property = SmartListHasProperty::checklist;
  SmartListHasOperator op = SmartListHasOperator::has;
  bool operator==(const SmartListHasCondition&) const = default;
};

struct SmartListCreatedCondition {
  int days = 0;
  bool operator==(const SmartListCreatedCondition&) const = default;
};

struct SmartListLastChangedCondition {
  int days = 0;
  bool operator==(const SmartListLastChangedCondition&) const = default;
};

struct SmartListCompletedCondition {
  int days = 0;
  bool operator==(const SmartListCompletedCondition&) const = default;
};

// In the order in which the decoder knows their kinds. The four When and the
// three Deadline alternatives are the When and Deadline conditions.
using SmartListCondition =
    std::variant<SmartListLocationCondition, SmartListExcludeDeferredProjectsCondition, SmartListWhenRelative,
                 SmartListWhenWithinNextDays, SmartListWhenOnOrBefore, SmartListWhenBetween,
                 SmartListTimeOfDayCondition, SmartListDeadlineRelative, SmartListDeadlineWithinNextDays,
                 SmartListDeadlineBetween, SmartListTagsCondition, SmartListNoTagsCondition, SmartListStatusCondition,
                 SmartListTitleOrNotesCondition, SmartListHasCondition, SmartListCreatedCondition,
                 SmartListLastChangedCondition, SmartListCompletedCondition>;

// The type's name and its JSON object: SmartListTagsCondition{"type":"tags",...}.
std::string toString(const SmartListCondition& condition);
std::ostream& operator<<(std::ostream& out, const SmartListCondition& condition);

}  // namespace velmo

// Equal conditions hash alike; the hash of a set-valued field ignores order and
// repetitions.
template <>
struct std::hash<velmo::SmartListCondition> {
  std::size_t operator()(const velmo::SmartListCondition& condition) const;
};
