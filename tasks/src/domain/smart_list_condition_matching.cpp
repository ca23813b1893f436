/*
 * Decides whether one task meets one smart list condition, as of the context's today.
 * matchesSmartListCondition visits the condition variant with a ConditionMatcher, which holds the
 * task, the context and today as a day serial number. Location conditions visit each of their
 * locations in turn with a LocationMatcher. Dates are compared as whole days: the When date and
 * the deadline directly, and the created, completed and updated instants after conversion to local
 * days. Areas, projects, resolved tags and the week start all come from the context.
 */
#include "velmo/tasks/domain/smart_list_condition_matching.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "recurrence_calendar.h"
#include "velmo/base/local_calendar_day.h"
#include "velmo/tasks/domain/lower_case.h"
#include "velmo/tasks/domain/white_space.h"

namespace velmo {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

// Days as serial numbers: adding a day count never passes through a time of
// day, and a count far outside the calendar cannot overflow.
using Day = sys_days;

std::optional<Day> whenDayOf(const Task& task) {
  if (const auto* date = whenDate(task.when)) return Day{date->date};
  return std::nullopt;
}

std::optional<Day> deadlineDayOf(const Task& task) {
  return task.deadline ? std::optional<Day>{Day{*task.deadline}} : std::nullopt;
}

// Task instants are UTC; the user sees them on their local day.
std::optional<Day> localDayOf(const std::optional<Instant>& instant) {
  return instant ? std::optional<Day>{Day{LocalCalendarDay::dateOnly(*instant)}} : std::nullopt;
}

// A missing day never matches, so a task without the date fails every range, before and
// on-or-before test.
bool isWithin(const std::optional<Day>& day, Day first, Day last) { return day && first <= *day && *day <= last; }

bool isBefore(const std::optional<Day>& day, Day bound) { return day && *day < bound; }

bool isOnOrBefore(const std::optional<Day>& day, Day bound) { return day && *day <= bound; }

// The first day of the week that holds today.
Day weekStartOf(Day today, int weekStart) { return today - days{(isoWeekday(CalendarDay{today}) - weekStart + 7) % 7}; }

bool hasChecklist(const Task& task, bool unfinishedOnly) {
  return std::ranges::any_of(task.checklistItems, [&](const ChecklistItem& item) {
    // Deleted items never count. With unfinishedOnly, completed items are skipped as well.
    return !item.isDeleted && !(unfinishedOnly && item.isCompleted);
  });
}

bool hasLiveAttachment(const Task& task) {
  return std::ranges::any_of(task.attachments, [](const TaskAttachment& attachment) {
    return !attachment.deletedAt && attachment.remoteState != TaskAttachmentRemoteState::deleted;
  });
}

bool hasProperty(const Task& task, SmartListHasProperty property) {
  switch (property) {
    case SmartListHasProperty::checklist:
      return hasChecklist(task, false);
    case SmartListHasProperty::unfinishedChecklistItems:
      return hasChecklist(task, true);
    case SmartListHasProperty::notes:
      // Notes made only of white space count as no notes.
      return task.notes && !trimWhiteSpace(*task.notes).empty();
    case SmartListHasProperty::reminder:
      return task.reminderTime.has_value();
    case SmartListHasProperty::repeats:
      // Either hasRecurrence or a recurrence rule is enough to mark the task as repeating.
      return task.hasRecurrence || task.recurrenceRule.has_value();
    case SmartListHasProperty::attachment:
      return hasLiveAttachment(task);
    case SmartListHasProperty::deadline:
      return task.deadline.has_value();
    case SmartListHasProperty::whenDate:
      return whenDate(task.when) != nullptr;
  }
  return false;
}

// Whether `ancestorId` lies above the area, following parents through the
// context's areas; stops at an unknown area, a root, or a loop of parents.
bool isAncestorArea(const std::string& ancestorId, const std::string& areaId,
                    const SmartListEvaluationContext& context) {
  std::unordered_set<std::string> seen{areaId};
  const Area* area = context.area(areaId);
  while (area && area->parentAreaId) {
    const std::string& parentId = *area->parentAreaId;
    if (parentId == ancestorId) return true;
    // A parent seen before means the parents form a loop. The walk then stops without a match
    // instead of running forever.
    if (!seen.insert(parentId).second) return false;
    area = context.area(parentId);
  }
  return false;
}

struct LocationMatcher {
  const Task& task;
  const SmartListEvaluationContext& context;

  bool operator()(const SmartListLocationInbox&) const { return task.homeType == TaskHomeType::inbox; }
  bool operator()(const SmartListLocationNoHome&) const { return task.homeType == TaskHomeType::none; }
  bool operator()(const SmartListLocationProject& location) const { return task.projectId == location.id; }
  bool operator()(const SmartListLocationArea& location) const {
    // The area comes from the resolved relationships, not from a field of the task. A task that
    // resolves to no area never matches an area location.
    const auto areaId = context.relationshipResolver().resolve(task).areaId;
    if (!areaId) return false;
    return *areaId == location.id || (location.includeChildAreas && isAncestorArea(location.id, *areaId, context));
  }
};

struct ConditionMatcher {
  const Task& task;
  const SmartListEvaluationContext& context;
  Day today;

  bool operator()(const SmartListLocationCondition& c) const {
    const bool matched = std::ranges::any_of(c.locations, [&](const SmartListLocation& location) {
      return std::visit(LocationMatcher{task, context}, location);
    });
    // exclude flips the result. With it set, a task matches when it is in none of the listed
    // locations.
    return matched != c.exclude;
  }

  // A task in a project planned for later (or someday) is deferred with it.
  bool operator()(const SmartListExcludeDeferredProjectsCondition&) const {
    const Project* project = task.projectId ? context.project(*task.projectId) : nullptr;
    // A task outside any known project is never deferred, so it stays in the list.
    if (!project) return true;
    if (isSomeday(project->when)) return false;
    const auto* date = whenDate(project->when);
    // A project When date after today defers its tasks; a date of today or earlier does not.
    return !(date && Day{date->date} > today);
  }

  bool operator()(const SmartListWhenRelative& c) const {
    const auto whenDay = whenDayOf(task);
    switch (c.op()) {
      case SmartListWhenOperator::today:
        // Today covers a When date or deadline on or before today, plus a repeat occurrence made
        // for today. A Someday task never counts as Today.
        return !isSomeday(task.when) && (isOnOrBefore(whenDay, today) || isOnOrBefore(deadlineDayOf(task), today) ||
                                         isRepeatOccurrenceOfToday());
      case SmartListWhenOperator::thisEvening: {
        const auto* date = whenDate(task.when);
        return date && Day{date->date} == today && date->slot == TaskWhenSlot::evening;
      }
      case SmartListWhenOperator::tomorrow:
        return whenDay == today + days{1};
      case SmartListWhenOperator::anytime:
        // Anytime takes tasks with no When at all, or with a When dated today or earlier.
        return !task.when || isOnOrBefore(whenDay, today);
      case SmartListWhenOperator::someday:
        return isSomeday(task.when);
      case SmartListWhenOperator::noDate:
        return !task.when;
      case SmartListWhenOperator::overdue:
        return isBefore(whenDay, today);
      case SmartListWhenOperator::withinNextDays:
      case SmartListWhenOperator::onOrBefore:
      case SmartListWhenOperator::between:
        break;  // these carry parameters and have types of their own
    }
    return false;
  }
  bool operator()(const SmartListWhenWithinNextDays& c) const { return isWithinNextDays(whenDayOf(task), c.days); }
  bool operator()(const SmartListWhenOnOrBefore& c) const { return isOnOrBefore(whenDayOf(task), Day{c.end}); }
  bool operator()(const SmartListWhenBetween& c) const { return isWithin(whenDayOf(task), Day{c.start}, Day{c.end}); }

  bool operator()(const SmartListTimeOfDayCondition& c) const {
    const auto* date = whenDate(task.when);
    return date && std::ranges::find(c.slots, date->slot) != c.slots.end();
  }

  bool operator()(const SmartListDeadlineRelative& c) const {
    const auto deadlineDay = deadlineDayOf(task);
    switch (c.op()) {
      case SmartListDeadlineOperator::overdue:
        return isBefore(deadlineDay, today);
      case SmartListDeadlineOperator::today:
        // A task with no deadline compares unequal to today, so it does not match.
        return deadlineDay == today;
      case SmartListDeadlineOperator::thisWeek: {
        // weekStartOf counts back to the ISO weekday weekStart. With weeks starting Monday (1) and
        // today a Thursday (4), it steps (4 - 1 + 7) % 7 = 3 days back; with weeks starting Sunday
        // (7), (4 - 7 + 7) % 7 = 4. The week runs seven days from that start, so a deadline
        // already past but earlier this week still matches.
        const Day start = weekStartOf(today, context.weekStart());
        return isWithin(deadlineDay, start, start + days{6});
      }
      case SmartListDeadlineOperator::none:
        return !deadlineDay;
      case SmartListDeadlineOperator::withinNextDays:
      case SmartListDeadlineOperator::between:
        break;  // these carry parameters and have types of their own
    }
    return false;
  }
  bool operator()(const SmartListDeadlineWithinNextDays& c) const {
    return isWithinNextDays(deadlineDayOf(task), c.days);
  }
  bool operator()(const SmartListDeadlineBetween& c) const {
    return isWithin(deadlineDayOf(task), Day{c.start}, Day{c.end});
  }

  bool operator()(const SmartListTagsCondition& c) const {
    const auto resolved = context.relationshipResolver().resolve(task);
    const auto carried = [&](const std::string& id) { return resolved.hasTag(id); };
    switch (c.op) {
      case SmartListSetOperator::anyOf:
        return std::ranges::any_of(c.tagIds, carried);
      case SmartListSetOperator::allOf:
        // allOf over an empty tag list is false here. On an empty list anyOf is false and noneOf
        // is true, by the rules of the algorithms themselves.
        return !c.tagIds.empty() && std::ranges::all_of(c.tagIds, carried);
      case SmartListSetOperator::noneOf:
        return std::ranges::none_of(c.tagIds, carried);
    }
    return false;
  }
  bool operator()(const SmartListNoTagsCondition&) const {
    return context.relationshipResolver().resolve(task).tagIds.empty();
  }

  bool operator()(const SmartListStatusCondition& c) const {
    return std::ranges::find(c.statuses, task.status) != c.statuses.end();
  }

  // A plain substring search; case is the only thing folded.
  bool operator()(const SmartListTitleOrNotesCondition& c) const {
    // Both sides are lower-cased with the root locale. A query that is blank after trimming
    // matches no task.
    const std::string query = toLowerCase(trimWhiteSpace(c.text));
    if (query.empty()) return false;
    return toLowerCase(task.title).contains(query) || (task.notes && toLowerCase(*task.notes).contains(query));
  }

  bool operator()(const SmartListHasCondition& c) const {
    // The op chooses whether presence or absence of the property is wanted.
    return hasProperty(task, c.property) == (c.op == SmartListHasOperator::has);
  }

  bool operator()(const SmartListCreatedCondition& c) const {
    return isWithinLastDays(localDayOf(task.createdAt), c.days);
  }
  bool operator()(const SmartListCompletedCondition& c) const {
    return isWithinLastDays(localDayOf(task.completedAt), c.days);
  }
  // Untouched for more than `days` days: the last change lies before today - days.
  bool operator()(const SmartListLastChangedCondition& c) const {
    // A task never updated does not match. With days 30 and today 1 March in a non-leap year, the
    // bound is 30 January. A change on 29 January matches; a change on 30 January does not.
    return c.days >= 0 && isBefore(localDayOf(task.updatedAt), today - days{c.days});
  }

 private:
  bool isRepeatOccurrenceOfToday() const {
    return task.recurrenceInstanceOn && Day{*task.recurrenceInstanceOn} == today;
  }
  // Today and the `count` days after it.
  bool isWithinNextDays(const std::optional<Day>& day, int count) const {
    // A count of 0 means today only, and a negative count matches nothing.
    return count >= 0 && isWithin(day, today, today + days{count});
  }
  // Today and the `count` days before it.
  bool isWithinLastDays(const std::optional<Day>& day, int count) const {
    return count >= 0 && isWithin(day, today - days{count}, today);
  }
};

}  // namespace

bool matchesSmartListCondition(const Task& task, const SmartListCondition& condition,
                               const SmartListEvaluationContext& context) {
  // Today is read once per call, so every day test within the visit uses the same day.
  return std::visit(ConditionMatcher{task, context, Day{context.today()}}, condition);
}

}  // namespace velmo
