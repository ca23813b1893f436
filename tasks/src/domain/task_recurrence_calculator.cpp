/*
 * Computes the next due day of a recurring task. nextTaskRecurrenceDate rejects inactive,
 * malformed or count-exhausted rules, then either adds one interval to the completion day in
 * after-completion mode or asks nextFixedScheduleDay, and drops any result that falls past endOn.
 * nextFixedScheduleDay picks a weekday scan, a monthly or yearly pattern search, a step counted
 * from the start day, or a plain interval step. The scans are bounded by fixed counts of days,
 * months or years, so a rule that names no reachable day yields nullopt instead of looping.
 * recurrenceRuleCanAdvance calls the same entry point with an endless copy of the rule to test
 * whether the schedule ever moves on.
 */
#include "velmo/tasks/domain/task_recurrence_calculator.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "domain/recurrence_calendar.h"

namespace velmo {
namespace {

using namespace std::chrono;
using enum TaskRecurrenceFrequency;

// These bound how far each search looks; when no match lies within them, the search returns no
// date.
constexpr std::int64_t kWeekdaySearchDays = 3700;
constexpr std::int64_t kPatternSearchMonths = 12000;
constexpr std::int64_t kPatternSearchYears = 12000;

std::optional<CalendarDay> addFrequency(CalendarDay day, TaskRecurrenceFrequency frequency, std::int64_t interval) {
  switch (frequency) {
    case daily:
      // Each calendar helper returns an optional, and an empty result passes straight through to
      // the caller as no next date.
      return addDays(day, interval);
    case weekly:
      // The overflow guard runs before the multiplication, because the product itself could
      // overflow.
      if (interval > std::numeric_limits<std::int64_t>::max() / 7) return std::nullopt;
      return addDays(day, 7 * interval);
    case monthly:
      return addMonths(day, interval);
    case yearly:
      return addYears(day, interval);
  }
  // This is reached only by a frequency value outside the four enumerators.
  return std::nullopt;
}

bool isChosenWeekday(const TaskRecurrenceRule& rule, CalendarDay day) {
  return std::ranges::find(rule.daysOfWeek, isoWeekday(day)) != rule.daysOfWeek.end();
}

// Only every interval-th week counts, from the week of the start day.
std::optional<CalendarDay> nextChosenWeekday(const TaskRecurrenceRule& rule, CalendarDay after) {
  // Counting from the Monday of the start week makes week numbers whole weeks regardless of which
  // weekday the rule started on.
  const sys_days anchorMonday{mondayOf(rule.startOn)};
  for (std::int64_t offset = 1; offset <= kWeekdaySearchDays; ++offset) {
    const auto candidate = addDays(after, offset);
    if (!candidate) return std::nullopt;
    // With interval 2, the start week is week 0 and counts, week 1 is skipped, and week 2 counts;
    // negative weeks lie before the start week and never count.
    const auto week = (sys_days{mondayOf(*candidate)} - anchorMonday).count() / 7;
    if (week >= 0 && week % rule.interval == 0 && isChosenWeekday(rule, *candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<CalendarDay> firstDayAfter(std::vector<CalendarDay> days, CalendarDay after) {
  // Patterns yield days in pattern order, not date order, so the list is sorted before the binary
  // search.
  std::ranges::sort(days);
  // upper_bound finds the first day strictly after the given day, so the day itself is never
  // returned again.
  const auto found = std::ranges::upper_bound(days, after);
  if (found == days.end()) return std::nullopt;
  return *found;
}

// Walks every interval-th period from the anchor, asking each for the days its
// patterns name, until one lies after the given day. A stride beyond the search
// visits only the anchor, so it is cut to the search length.
template <class DaysInPeriod>
std::optional<CalendarDay> searchPeriods(std::int64_t periods, std::int64_t interval, CalendarDay after,
                                         DaysInPeriod daysInPeriod) {
  // With interval 20000 and a 12000-period search, the stride becomes 12000 and only period 0 is
  // visited.
  const std::int64_t stride = std::min(interval, periods);
  for (std::int64_t period = 0; period < periods; period += stride) {
    const auto days = daysInPeriod(period);
    if (!days) return std::nullopt;  // past the last storable year
    if (const auto found = firstDayAfter(*days, after)) return found;
  }
  return std::nullopt;
}

std::optional<CalendarDay> nextMonthlyPatternDay(const TaskRecurrenceRule& rule, CalendarDay after) {
  // Anchoring on the first of the month means adding months never has to clamp a day that a
  // shorter month lacks.
  const CalendarDay anchor = rule.startOn.year() / rule.startOn.month() / 1;
  return searchPeriods(kPatternSearchMonths, rule.interval, after,
                       [&](std::int64_t offset) -> std::optional<std::vector<CalendarDay>> {
                         const auto first = addMonths(anchor, offset);
                         if (!first) return std::nullopt;
                         std::vector<CalendarDay> days;
                         for (const auto& pattern : rule.monthlyPatterns) {
                           const auto named = dayNamedInMonth(first->year() / first->month(), pattern.ordinal,
                                                              pattern.weekday);
                           // A pattern that names no day in a given month adds nothing for that
                           // month.
                           if (named) days.push_back(*named);
                         }
                         return days;
                       });
}

std::optional<CalendarDay> nextYearlyPatternDay(const TaskRecurrenceRule& rule, CalendarDay after) {
  const CalendarDay anchor = rule.startOn.year() / January / 1;
  return searchPeriods(kPatternSearchYears, rule.interval, after,
                       [&](std::int64_t offset) -> std::optional<std::vector<CalendarDay>> {
                         const auto first = addYears(anchor, offset);
                         if (!first) return std::nullopt;
                         std::vector<CalendarDay> days;
                         for (const auto& pattern : rule.yearlyPatterns) {
                           // Month numbers outside 1 to 12 are skipped instead of building an
                           // invalid year_month.
                           if (pattern.month < 1 || pattern.month > 12) continue;
                           const year_month month = first->year() / std::chrono::month{static_cast<unsigned>(pattern.month)};
                           if (const auto named = dayNamedInMonth(month, pattern.ordinal, pattern.weekday)) {
                             days.push_back(*named);
                           }
                         }
                         return days;
                       });
}

std::optional<std::int64_t> checkedProduct(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  // The GCC/Clang builtin returns true when the exact product does not fit in the result type.
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

// Monthly and yearly steps without patterns count from the start day, so one
// short month does not pull every later occurrence back.
std::optional<CalendarDay> nextFixedScheduleDay(const TaskRecurrenceRule& rule, CalendarDay occurrenceOn,
                                                std::int64_t precedingOccurrences) {
  // Pattern forms take precedence over plain steps; a weekly rule with no chosen days falls
  // through to the plain interval step below.
  if (rule.frequency == weekly && !rule.daysOfWeek.empty()) return nextChosenWeekday(rule, occurrenceOn);
  if (rule.frequency == monthly && !rule.monthlyPatterns.empty()) return nextMonthlyPatternDay(rule, occurrenceOn);
  if (rule.frequency == yearly && !rule.yearlyPatterns.empty()) return nextYearlyPatternDay(rule, occurrenceOn);
  if (rule.frequency == monthly || rule.frequency == yearly) {
    const auto steps = checkedProduct(precedingOccurrences, rule.interval);
    if (!steps) return std::nullopt;
    // occurrenceOn is ignored here: after 3 occurrences with interval 2, the next date is 6 months
    // (or years) after startOn.
    return rule.frequency == monthly ? addMonths(rule.startOn, *steps) : addYears(rule.startOn, *steps);
  }
  return addFrequency(occurrenceOn, rule.frequency, rule.interval);
}

// Returns 0 when no chosen day lies in 1 to 7.
int latestChosenWeekday(const TaskRecurrenceRule& rule) {
  int latest = 0;
  for (int day : rule.daysOfWeek) {
    if (day >= 1 && day <= 7) latest = std::max(latest, day);
  }
  return latest;
}

}  // namespace

std::optional<CalendarDay> nextTaskRecurrenceDate(CalendarDay occurrenceOn, std::int64_t precedingOccurrences,
                                                  CalendarDay completedOn, const TaskRecurrenceRule& rule) {
  // An interval below 1 only reaches a stored rule that skipped validation;
  // it would never move the searches forward.
  if (!rule.isActive || rule.interval < 1) return std::nullopt;
  // precedingOccurrences counts the occurrences already produced, so reaching the limit ends the
  // rule.
  if (rule.endAfterCount && precedingOccurrences >= *rule.endAfterCount) return std::nullopt;
  // After-completion mode ignores patterns and the occurrence day, and steps from completedOn.
  const auto candidate = rule.mode == TaskRecurrenceMode::afterCompletion
                             ? addFrequency(completedOn, rule.frequency, rule.interval)
                             : nextFixedScheduleDay(rule, occurrenceOn, precedingOccurrences);
  // endOn is inclusive: a candidate landing exactly on it is kept.
  if (!candidate || (rule.endOn && *candidate > *rule.endOn)) return std::nullopt;
  return candidate;
}

bool recurrenceRuleCanAdvance(const TaskRecurrenceRule& rule) {
  TaskRecurrenceRule endless = rule;
  endless.isActive = true;
  endless.endOn.reset();
  endless.endAfterCount.reset();
  // Passing 1 as the preceding count makes a fixed monthly or yearly step land one interval after
  // startOn.
  const auto next = nextTaskRecurrenceDate(rule.startOn, 1, rule.startOn, endless);
  if (!next) return false;
  if (rule.mode == TaskRecurrenceMode::fixedSchedule && rule.frequency == weekly && !rule.daysOfWeek.empty()) {
    // The longest wait of a weekly schedule follows the last chosen weekday of
    // a week that counts; the next one is interval weeks on, less the spread.
    const auto lastOfWeek = addDays(mondayOf(*next), latestChosenWeekday(rule) - 1);
    // For example, Monday and Friday every 3 weeks: after the Friday of a counted week, the next
    // date must be found, which is 2 weeks and 3 days later.
    return lastOfWeek && nextTaskRecurrenceDate(*lastOfWeek, 1, *lastOfWeek, endless).has_value();
  }
  return true;
}

}  // namespace velmo
