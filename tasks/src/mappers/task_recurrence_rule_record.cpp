/*
 * Turns a stored recurrence rule row into a TaskRecurrenceRule by copying the scalar columns and
 * decoding the day, pattern, date and reminder texts. A start or end text that is not a date
 * raises FormatError.
 */
#include "velmo/tasks/mappers/task_recurrence_rule_record.h"

#include "velmo/base/errors.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/mappers/task_recurrence_rule_columns.h"

namespace velmo {
namespace {

// Returns the parsed day, or throws FormatError quoting the text, so a bad date column stops the
// mapping instead of leaving the day unset.
CalendarDay requireDateOnly(const std::string& text) {
  if (const auto day = parseDateOnly(text)) return *day;
  throw FormatError("Expected a date but found \"" + text + "\".");
}

}  // namespace

TaskRecurrenceRule mapTaskRecurrenceRuleRecord(const RecurrenceRule& row) {
  // Fields are read in column order, so the first unreadable column is the one reported.
  TaskRecurrenceRule rule{.id = row.id, .mode = row.mode, .frequency = row.frequency, .interval = row.interval};
  rule.daysOfWeek = decodeTaskRecurrenceDaysOfWeek(row.daysOfWeek);
  rule.monthlyPatterns = decodeTaskRecurrenceMonthlyPatterns(row.monthlyPatterns);
  rule.yearlyPatterns = decodeTaskRecurrenceYearlyPatterns(row.yearlyPatterns);
  rule.startOn = requireDateOnly(row.whenOn);
  // An absent end date leaves endOn unset; only an end text that is present but unreadable throws.
  if (row.endOn) rule.endOn = requireDateOnly(*row.endOn);
  rule.endAfterCount = row.endAfterCount;
  rule.deadlineOffsetDays = row.deadlineOffsetDays;
  rule.reminderTime = parseReminderTime(row.reminderTime);
  rule.isActive = row.isActive;
  return rule;
}

}  // namespace velmo
