#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/tasks/models/task_recurrence_rule.h"
#include "velmo/tasks/models/task_when.h"

namespace velmo {

enum class RepeatEnds { never, onDate, afterCount };
enum class RepeatPickerView { presets, custom, afterCompletion };
enum class RepeatAction { stop, preset, afterCompletion, custom };

// One day of a monthly or yearly pattern being edited: the n-th (or last, -1)
// day, or weekday when one is given, of the month.
struct RepeatLine {
  int ordinal = 1;
  std::optional<int> weekday;  // 1 Monday ... 7 Sunday
  int month = 1;
  bool operator==(const RepeatLine&) const = default;
};

// A repeat rule while the editors change it. Number fields are none while
// their text is not a valid value.
struct RepeatDraft {
  TaskRecurrenceFrequency frequency = TaskRecurrenceFrequency::weekly;
  std::optional<std::int64_t> interval = 1;
  std::vector<int> weekdays;
  std::vector<RepeatLine> lines;
  RepeatEnds ends = RepeatEnds::never;
  CalendarDay endOn{};
  std::optional<std::int64_t> endAfterCount = 2;
  bool deadlineEnabled = false;
  std::optional<std::int64_t> deadlineOffsetDays = 0;
  std::optional<TaskReminderTimeOfDay> reminderTime;
  std::optional<std::string> id;
  bool isActive = true;

  // From the stored rule, or from the day when there is none.
  static RepeatDraft start(CalendarDay day, const std::optional<TaskRecurrenceRule>& rule);
  // Fills what the new frequency needs; earlier weekdays and lines stay.
  void setFrequency(TaskRecurrenceFrequency newFrequency, CalendarDay day);
  // None while the draft is not a usable rule.
  std::optional<TaskRecurrenceRule> toRule(TaskRecurrenceMode mode, CalendarDay startOn) const;

  bool operator==(const RepeatDraft&) const = default;
};

// What an editor saves: the rule from its first date, the first occurrences
// (at most four), and a When for a task that had no date.
struct RepeatPlan {
  TaskRecurrenceRule rule;
  std::optional<TaskWhenDate> when;
  std::vector<CalendarDay> dates;
  bool operator==(const RepeatPlan&) const = default;
};

// What the Repeat picker hands over; both empty means stop repeating.
struct RepeatChoice {
  std::optional<TaskRecurrenceRule> rule;
  std::optional<TaskWhenDate> when;
  bool operator==(const RepeatChoice&) const = default;
};

// The day a repeat is drawn from: the When's day, else today.
CalendarDay repeatDayOf(const OptionalTaskWhen& when, CalendarDay today);

// None for an unusable draft and for a schedule that never gives a date, also
// when the task already has one.
std::optional<RepeatPlan> planRepeat(const OptionalTaskWhen& when, const RepeatDraft& draft, TaskRecurrenceMode mode,
                                     CalendarDay today);

// A number field's value: its digits as an integer from `minimum` to 999;
// none for any other text (empty, too long, out of range), never an error.
std::optional<std::int64_t> repeatNumberFieldValue(std::u16string_view text, std::int64_t minimum);

// The weekdays after a tap on one; the only weekday left stays chosen.
std::vector<int> toggledRepeatWeekday(const std::vector<int>& weekdays, int weekday);

// Shown where a plan is missing.
inline constexpr std::string_view kNoRepeatDatesLeft = "No dates left";

// "Mon 3 Feb" in the locale.
std::string formatRepeatPreviewDate(CalendarDay date, const std::string& locale);
// "Every week. Next Mon 3 Feb", or the rule text alone without a next date.
std::string formatRepeatRuleWithNext(const std::string& locale, std::optional<CalendarDay> next,
                                     const std::string& ruleText);
// "to Mon 3 Feb", or "ends the repeat".
std::string formatRepeatSkipHint(std::optional<CalendarDay> next, const std::string& locale);
std::string formatRepeatGlyphTooltip(const std::string& locale, std::optional<CalendarDay> next,
                                     const TaskRecurrenceRule& rule);

}  // namespace velmo
