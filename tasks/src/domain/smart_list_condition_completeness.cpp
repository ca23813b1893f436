/*
 * Decides whether a smart list condition has every value it needs filled in, by visiting the
 * condition variant with one check per alternative. Location conditions need at least one
 * location, and project and area locations also need a non-blank id. Tag conditions need at least
 * one tag and no blank ids. Day counts must be zero or more, and date ranges must not run
 * backwards. Conditions with nothing to fill in are always complete.
 */
#include "velmo/tasks/domain/smart_list_condition_completeness.h"

#include <algorithm>

#include "velmo/tasks/domain/white_space.h"

namespace velmo {
namespace {

struct LocationIsComplete {
  bool operator()(const SmartListLocationProject& l) const { return !isBlank(l.id); }
  bool operator()(const SmartListLocationArea& l) const { return !isBlank(l.id); }
  bool operator()(const SmartListLocationNoHome&) const { return true; }
  bool operator()(const SmartListLocationInbox&) const { return true; }
};

struct ConditionIsComplete {
  bool operator()(const SmartListLocationCondition& c) const {
    // A single incomplete location makes the whole condition incomplete.
    return !c.locations.empty() && std::ranges::all_of(c.locations, [](const SmartListLocation& location) {
      return std::visit(LocationIsComplete{}, location);
    });
  }
  bool operator()(const SmartListTimeOfDayCondition& c) const {
    // The day slot does not count as a time of day. So a list that contains it is incomplete, and
    // so is an empty list.
    return !c.slots.empty() && std::ranges::find(c.slots, TaskWhenSlot::day) == c.slots.end();
  }
  // An equal start and end is complete; it is a one-day range.
  bool operator()(const SmartListWhenBetween& c) const { return c.start <= c.end; }
  bool operator()(const SmartListDeadlineBetween& c) const { return c.start <= c.end; }
  bool operator()(const SmartListWhenWithinNextDays& c) const { return c.days >= 0; }
  bool operator()(const SmartListDeadlineWithinNextDays& c) const { return c.days >= 0; }
  bool operator()(const SmartListCreatedCondition& c) const { return c.days >= 0; }
  bool operator()(const SmartListLastChangedCondition& c) const { return c.days >= 0; }
  bool operator()(const SmartListCompletedCondition& c) const { return c.days >= 0; }
  bool operator()(const SmartListTagsCondition& c) const {
    return !c.tagIds.empty() && std::ranges::none_of(c.tagIds, isBlank);
  }
  bool operator()(const SmartListStatusCondition& c) const { return !c.statuses.empty(); }
  bool operator()(const SmartListTitleOrNotesCondition& c) const { return !isBlank(c.text); }
  // Conditions with nothing to fill in.
  bool operator()(const SmartListHasCondition&) const { return true; }
  bool operator()(const SmartListNoTagsCondition&) const { return true; }
  bool operator()(const SmartListExcludeDeferredProjectsCondition&) const { return true; }
  bool operator()(const SmartListWhenRelative&) const { return true; }
  bool operator()(const SmartListWhenOnOrBefore&) const { return true; }
  bool operator()(const SmartListDeadlineRelative&) const { return true; }
};

}  // namespace

bool isCompleteSmartListCondition(const SmartListCondition& condition) {
  return std::visit(ConditionIsComplete{}, condition);
}

}  // namespace velmo
