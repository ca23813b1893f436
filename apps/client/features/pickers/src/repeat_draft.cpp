/*
 * Holds the editable state of the repeat editor and turns it into a recurrence rule, with helpers
 * for its number fields, weekday toggles, the repeat plan and preview text. RepeatDraft::start
 * fills a draft from an existing rule or from a day's defaults; setFrequency fills weekdays or
 * lines only when the new frequency needs them and they are empty; toRule validates and builds the
 * rule. planRepeat builds the rule on the task's date or today, rejects schedules that cannot
 * advance, fixes the first date and collects upcoming dates.
 */
#include "velmo/pickers/repeat_draft.h"

#include <algorithm>
#include <charconv>

#include "velmo/pickers/picker_date_formats.h"
#include "velmo/tasks/domain/task_recurrence_calculator.h"
#include "velmo/tasks/domain/task_recurrence_labels.h"
#include "velmo/tasks/domain/task_recurrence_preview.h"

namespace velmo {

namespace {

// Upper bound shared by the interval, end count and deadline offset fields.
constexpr std::int64_t kLargestRepeatNumber = 999;

int weekdayOf(CalendarDay day) {
  // ISO encoding: Monday is 1 through Sunday 7.
  return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{day}}.iso_encoding());
}

RepeatLine defaultLine(CalendarDay day) {
  // A default line puts the day of the month in the ordinal slot, no weekday, and the month; the
  // 14th of March gives {14, none, 3}.
  return RepeatLine{static_cast<int>(static_cast<unsigned>(day.day())), std::nullopt,
                    static_cast<int>(static_cast<unsigned>(day.month()))};
}

std::vector<RepeatLine> linesOf(const TaskRecurrenceRule& rule) {
  std::vector<RepeatLine> lines;
  const int startMonth = static_cast<int>(static_cast<unsigned>(rule.startOn.month()));
  // Monthly patterns carry no month, so each line takes the rule's start month.
  if (rule.frequency == TaskRecurrenceFrequency::monthly) {
    for (const auto& pattern : rule.monthlyPatterns) lines.push_back({pattern.ordinal, pattern.weekday, startMonth});
  } else if (rule.frequency == TaskRecurrenceFrequency::yearly) {
    for (const auto& pattern : rule.yearlyPatterns) lines.push_back({pattern.ordinal, pattern.weekday, pattern.month});
  }
  // A rule without patterns still gets one line from its start day, so the editor always has a row
  // to show.
  if (lines.empty()) lines.push_back(defaultLine(rule.startOn));
  return lines;
}

bool inRange(const std::optional<std::int64_t>& value, std::int64_t lowest) {
  // True only for a present value from lowest to 999 inclusive.
  return value && *value >= lowest && *value <= kLargestRepeatNumber;
}

}  // namespace

RepeatDraft RepeatDraft::start(CalendarDay day, const std::optional<TaskRecurrenceRule>& rule) {
  RepeatDraft draft;
  if (!rule) {
    // A new draft starts from the day's weekday, a default line and an end date on that day; other
    // fields keep their defaults.
    draft.weekdays = {weekdayOf(day)};
    draft.lines = {defaultLine(day)};
    draft.endOn = day;
    return draft;
  }
  draft.frequency = rule->frequency;
  draft.interval = rule->interval;
  draft.weekdays = rule->daysOfWeek;
  std::ranges::sort(draft.weekdays);
  // A rule without weekdays falls back to its start day's weekday.
  if (draft.weekdays.empty()) draft.weekdays = {weekdayOf(rule->startOn)};
  draft.lines = linesOf(*rule);
  // When both are set, the count wins over the end date.
  draft.ends = rule->endAfterCount ? RepeatEnds::afterCount : rule->endOn ? RepeatEnds::onDate : RepeatEnds::never;
  draft.endOn = rule->endOn.value_or(rule->startOn);
  // The count 2 and offset 0 only prefill the fields; ends and deadlineEnabled decide whether they
  // are used.
  draft.endAfterCount = rule->endAfterCount.value_or(2);
  draft.deadlineEnabled = rule->deadlineOffsetDays.has_value();
  draft.deadlineOffsetDays = rule->deadlineOffsetDays.value_or(0);
  draft.reminderTime = rule->reminderTime;
  draft.id = rule->id;
  draft.isActive = rule->isActive;
  return draft;
}

void RepeatDraft::setFrequency(TaskRecurrenceFrequency newFrequency, CalendarDay day) {
  frequency = newFrequency;
  if (frequency == TaskRecurrenceFrequency::weekly && weekdays.empty()) weekdays = {weekdayOf(day)};
  const bool usesLines = frequency == TaskRecurrenceFrequency::monthly || frequency == TaskRecurrenceFrequency::yearly;
  if (usesLines && lines.empty()) lines = {defaultLine(day)};
}

std::optional<TaskRecurrenceRule> RepeatDraft::toRule(TaskRecurrenceMode mode, CalendarDay startOn) const {
  // Weekdays, lines and end conditions apply only in fixed-schedule mode; interval, deadline
  // offset, reminder and active flag go into every rule.
  const bool fixed = mode == TaskRecurrenceMode::fixedSchedule;
  // Every check runs before anything is built, and any failure gives no rule; an interval of 0 or
  // 1000 fails here.
  if (!inRange(interval, 1)) return std::nullopt;
  if (deadlineEnabled && !inRange(deadlineOffsetDays, 0)) return std::nullopt;
  if (fixed && ends == RepeatEnds::afterCount && !inRange(endAfterCount, 1)) return std::nullopt;
  if (fixed && frequency == TaskRecurrenceFrequency::weekly && weekdays.empty()) return std::nullopt;
  const bool usesLines = frequency == TaskRecurrenceFrequency::monthly || frequency == TaskRecurrenceFrequency::yearly;
  if (fixed && usesLines && lines.empty()) return std::nullopt;

  TaskRecurrenceRule rule;
  rule.startOn = startOn;
  rule.id = id;
  rule.mode = mode;
  rule.frequency = frequency;
  // The interval is known to be present after the check above.
  rule.interval = *interval;
  if (fixed && frequency == TaskRecurrenceFrequency::weekly) {
    rule.daysOfWeek = weekdays;
    std::ranges::sort(rule.daysOfWeek);
  }
  if (fixed && frequency == TaskRecurrenceFrequency::monthly) {
    for (const RepeatLine& line : lines) rule.monthlyPatterns.push_back({line.ordinal, line.weekday});
  }
  if (fixed && frequency == TaskRecurrenceFrequency::yearly) {
    for (const RepeatLine& line : lines) rule.yearlyPatterns.push_back({line.ordinal, line.weekday, line.month});
  }
  if (fixed && ends == RepeatEnds::onDate) rule.endOn = endOn;
  if (fixed && ends == RepeatEnds::afterCount) rule.endAfterCount = endAfterCount;
  if (deadlineEnabled) rule.deadlineOffsetDays = deadlineOffsetDays;
  rule.reminderTime = reminderTime;
  rule.isActive = isActive;
  return rule;
}

std::optional<std::int64_t> repeatNumberFieldValue(std::u16string_view text, std::int64_t minimum) {
  std::string digits;
  for (char16_t unit : text) {
    // Any unit that is not an ASCII digit, including a sign or a space, rejects the text.
    if (unit < u'0' || unit > u'9') return std::nullopt;
    digits.push_back(static_cast<char>(unit));
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Empty text is rejected here, and from_chars reports an error for digits that overflow a 64-bit
  // value.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  // With minimum 1, "0" is rejected, and "1000" is above the 999 limit.
  if (value < minimum || value > kLargestRepeatNumber) return std::nullopt;
  return value;
}

std::vector<int> toggledRepeatWeekday(const std::vector<int>& weekdays, int weekday) {
  std::vector<int> result = weekdays;
  const auto found = std::ranges::find(result, weekday);
  if (found == result.end()) {
    result.push_back(weekday);
    std::ranges::sort(result);
  } else if (result.size() > 1) {
    result.erase(found);
  }
  return result;
}

CalendarDay repeatDayOf(const OptionalTaskWhen& when, CalendarDay today) {
  const TaskWhenDate* dated = whenDate(when);
  return dated ? dated->date : today;
}

std::optional<RepeatPlan> planRepeat(const OptionalTaskWhen& when, const RepeatDraft& draft, TaskRecurrenceMode mode,
                                     CalendarDay today) {
  const TaskWhenDate* dated = whenDate(when);
  // The anchor is the task's own date, when it has one.
  const std::optional<CalendarDay> anchor = dated ? std::optional(dated->date) : std::nullopt;
  auto rule = draft.toRule(mode, anchor.value_or(today));
  // A schedule that never comes round would leave a task that cannot repeat.
  if (!rule || !recurrenceRuleCanAdvance(*rule)) return std::nullopt;
  // Without an anchor, the first occurrence on or after today becomes the start, and the plan
  // gives the task a new when on that day.
  const auto first = anchor ? anchor : firstTaskRecurrenceDateOnOrAfter(today, *rule);
  if (!first) return std::nullopt;
  rule->startOn = *first;
  std::vector<CalendarDay> dates = nextTaskRecurrenceDates(*rule);
  // A rule with no upcoming dates also yields no plan.
  if (dates.empty()) return std::nullopt;
  std::optional<TaskWhenDate> newWhen;
  if (!anchor) newWhen = TaskWhenDate{*first, TaskWhenSlot::day};
  return RepeatPlan{std::move(*rule), newWhen, std::move(dates)};
}

std::string formatRepeatPreviewDate(CalendarDay date, const std::string& locale) {
  return formatDaySkeleton(date, "EEEdMMM", locale);
}

std::string formatRepeatRuleWithNext(const std::string& locale, std::optional<CalendarDay> next,
                                     const std::string& ruleText) {
  if (!next) return ruleText;
  // Without a next date the rule text is returned unchanged.
  return ruleText + ". Next " + formatRepeatPreviewDate(*next, locale);
}

std::string formatRepeatSkipHint(std::optional<CalendarDay> next, const std::string& locale) {
  // With no next occurrence, skipping ends the repeat.
  if (!next) return "ends the repeat";
  return "to " + formatRepeatPreviewDate(*next, locale);
}

std::string formatRepeatGlyphTooltip(const std::string& locale, std::optional<CalendarDay> next,
                                     const TaskRecurrenceRule& rule) {
  return formatRepeatRuleWithNext(locale, next, formatTaskRecurrenceLabel(rule, true));
}

}  // namespace velmo
