/*
 * Formats a task's details into display strings, namely times with a relative age, deadline
 * distance, when, location, checklist and attachment totals, recurrence and byte sizes, and joins
 * them into a plain-text block for copying. CopiedConfirmation keeps a flag that a copy just
 * happened, cleared again by a scheduler timer, and calls onChanged each time the flag flips.
 */
#include "velmo/pickers/task_info_formatter.h"

#include <cmath>
#include <cstdio>
#include <numeric>

#include "velmo/base/local_calendar_day.h"
#include "velmo/pickers/picker_date_formats.h"
#include "velmo/pickers/repeat_draft.h"
#include "velmo/pickers/task_date_query_parser.h"
#include "velmo/tasks/domain/task_recurrence_labels.h"
#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

namespace {

// Singular only for exactly 1: a count of 1 gives "1 day", a count of 0 gives "0 days".
std::string counted(long long count, const char* one, const char* many) {
  return count == 1 ? std::string("1 ") + one : std::to_string(count) + " " + many;
}

std::string dayText(CalendarDay day, const std::string& locale) { return formatShortDate(day, locale); }

std::string trimmedText(const std::string& text) { return toUtf8(trimmed(fromUtf8(text))); }

}  // namespace

std::string formatTaskInfoRelativeAge(Instant instant, CalendarDay today) {
  // Positive days mean the instant's local day lies in the past.
  const long long days = calendarDaysBetween(LocalCalendarDay::dateOnly(instant), today);
  if (days == 0) return "today";
  if (days == 1) return "yesterday";
  if (days == -1) return "tomorrow";
  const long long distance = days < 0 ? -days : days;
  std::string amount;
  // Months and years are whole 30- and 365-day spans, rounded down: 45 days ago reads "1 month
  // ago", 400 days ahead "in 1 year".
  if (distance < 30) {
    amount = std::to_string(distance) + " days";
  } else if (distance < 365) {
    amount = counted(distance / 30, "month", "months");
  } else {
    amount = counted(distance / 365, "year", "years");
  }
  return days > 0 ? amount + " ago" : "in " + amount;
}

std::string formatTaskInfoDateTime(std::optional<Instant> instant, CalendarDay today, const std::string& locale) {
  // A missing time is shown as an em dash.
  if (!instant) return "\u2014";
  return dayText(LocalCalendarDay::dateOnly(*instant), locale) + ", " + formatInstantSkeleton(*instant, "jm", locale) +
         " (" + formatTaskInfoRelativeAge(*instant, today) + ")";
}

std::optional<std::string> formatTaskInfoDeadline(std::optional<CalendarDay> deadline, CalendarDay today,
                                                  const std::string& locale) {
  if (!deadline) return std::nullopt;
  // Signed days until the deadline: -2 gives " (Overdue by 2 days)", 0 " (Due today)" and 3 " (in
  // 3 days)".
  const long long days = calendarDaysBetween(today, *deadline);
  std::string distance;
  if (days < 0) {
    distance = " (Overdue by " + counted(-days, "day", "days") + ")";
  } else if (days == 0) {
    distance = " (Due today)";
  } else {
    distance = " (in " + counted(days, "day", "days") + ")";
  }
  return dayText(*deadline, locale) + distance;
}

std::string formatTaskInfoWhen(const OptionalTaskWhen& when, CalendarDay today, bool hasReminder,
                               const std::string& locale) {
  // The reminder note is appended to every result, Anytime and Someday included.
  const std::string suffix = hasReminder ? " \u2022 Reminder set" : "";
  // No value reads Anytime, and a value without a date reads Someday.
  if (!when) return "Anytime" + suffix;
  const TaskWhenDate* dated = whenDate(when);
  if (!dated) return "Someday" + suffix;
  const long long days = calendarDaysBetween(today, dated->date);
  std::string text = days == 0    ? "Today"
                     : days == 1  ? "Tomorrow"
                     : days == -1 ? "Yesterday"
                                  : dayText(dated->date, locale);
  // A whole-day slot adds nothing.
  switch (dated->slot) {
    case TaskWhenSlot::morning: text += " (Morning)"; break;
    case TaskWhenSlot::afternoon: text += " (Afternoon)"; break;
    case TaskWhenSlot::evening: text += " (Evening)"; break;
    case TaskWhenSlot::day: break;
  }
  return text + suffix;
}

std::string formatTaskInfoLocation(const Task& task, const std::vector<std::string>& lineage) {
  // A non-empty lineage wins and is joined with " › "; otherwise the kind of container is named,
  // project before area, or Inbox.
  if (!lineage.empty()) {
    std::string text;
    for (const std::string& part : lineage) text += (text.empty() ? "" : " \u203A ") + part;
    return text;
  }
  if (task.projectId) return "Project";
  return task.areaId ? "Area" : "Inbox";
}

std::optional<std::string> formatTaskInfoChecklist(const std::vector<ChecklistItem>& items) {
  long long total = 0;
  long long done = 0;
  for (const ChecklistItem& item : items) {
    // Deleted items count neither in the total nor as done.
    if (item.isDeleted) continue;
    ++total;
    if (item.isCompleted) ++done;
  }
  if (total == 0) return std::nullopt;
  // Rounded to the nearest percent: 2 of 3 gives 67%.
  const auto percent = std::llround(static_cast<double>(done) * 100.0 / static_cast<double>(total));
  return std::to_string(done) + " of " + std::to_string(total) + " completed (" + std::to_string(percent) + "%)";
}

std::optional<std::string> formatTaskInfoAttachments(const std::vector<TaskAttachment>& attachments) {
  long long count = 0;
  std::int64_t bytes = 0;
  for (const TaskAttachment& attachment : attachments) {
    // Skipped when deleted locally or marked deleted remotely.
    if (attachment.deletedAt || attachment.remoteState == TaskAttachmentRemoteState::deleted) continue;
    ++count;
    bytes += attachment.byteSize;
  }
  if (count == 0) return std::nullopt;
  return counted(count, "file", "files") + " (" + formatByteSize(bytes) + ")";
}

std::optional<std::string> formatTaskInfoRecurrence(const std::optional<TaskRecurrenceRule>& rule,
                                                    const std::string& locale, std::optional<CalendarDay> nextDate) {
  if (!rule) return std::nullopt;
  // An invalid locale falls back to the empty string.
  return formatRepeatRuleWithNext(validDateLocale(locale).value_or(""), nextDate,
                                  formatTaskRecurrenceLabel(*rule, true));
}

std::string formatByteSize(std::int64_t bytes) {
  constexpr std::int64_t kKilo = 1024;
  // Under 1024 bytes the exact count is shown, such as "512 B".
  if (bytes < kKilo) return std::to_string(bytes) + " B";
  const struct {
    std::int64_t below;
    double unit;
    const char* name;
  } scales[] = {{kKilo * kKilo, 1024.0, "KB"}, {kKilo * kKilo * kKilo, 1048576.0, "MB"}, {0, 1073741824.0, "GB"}};
  for (const auto& scale : scales) {
    if (scale.below != 0 && bytes >= scale.below) continue;
    const double value = static_cast<double>(bytes) / scale.unit;
    char text[48];
    // Whole values drop the decimal: 2048 gives "2 KB", 1536 gives "1.5 KB".
    if (value == std::floor(value)) {
      std::snprintf(text, sizeof text, "%.0f %s", value, scale.name);
    } else {
      std::snprintf(text, sizeof text, "%.1f %s", value, scale.name);
    }
    return text;
  }
  return {};
}

std::string buildTaskDetailsCopyText(const Task& task, const std::vector<std::string>& lineage,
                                     const std::string& locale, CalendarDay today,
                                     std::optional<CalendarDay> nextDate) {
  // Validated once and passed to every formatter below.
  const std::string useLocale = validDateLocale(locale).value_or("");
  std::vector<std::string> lines{task.title, "\u2022 Location: " + formatTaskInfoLocation(task, lineage)};
  if (task.createdAt) lines.push_back("\u2022 Created: " + formatTaskInfoDateTime(task.createdAt, today, useLocale));
  if (task.updatedAt) lines.push_back("\u2022 Modified: " + formatTaskInfoDateTime(task.updatedAt, today, useLocale));
  // Only the timestamp matching the current status is listed.
  if (task.status == TaskStatus::completed && task.completedAt) {
    lines.push_back("\u2022 Completed: " + formatTaskInfoDateTime(task.completedAt, today, useLocale));
  } else if (task.status == TaskStatus::canceled && task.canceledAt) {
    lines.push_back("\u2022 Canceled: " + formatTaskInfoDateTime(task.canceledAt, today, useLocale));
  }
  // When is always listed; the other optional lines appear only when their formatter returns a
  // value.
  lines.push_back("\u2022 When: " + formatTaskInfoWhen(task.when, today, task.reminderTime.has_value(), useLocale));
  if (auto deadline = formatTaskInfoDeadline(task.deadline, today, useLocale)) lines.push_back("\u2022 Deadline: " + *deadline);
  if (auto repeats = formatTaskInfoRecurrence(task.recurrenceRule, useLocale, nextDate)) lines.push_back("\u2022 Repeats: " + *repeats);
  if (auto checklist = formatTaskInfoChecklist(task.checklistItems)) lines.push_back("\u2022 Checklist: " + *checklist);
  if (auto files = formatTaskInfoAttachments(task.attachments)) lines.push_back("\u2022 Attachments: " + *files);
  if (!task.tags.empty()) {
    std::string tags;
    for (const std::string& name : task.tags) tags += (tags.empty() ? "" : ", ") + name;
    lines.push_back("\u2022 Tags: " + tags);
  }
  const std::string notes = trimmedText(task.notes.value_or(""));
  if (!notes.empty()) {
    // An empty line separates the notes from the bullet lines.
    lines.emplace_back();
    lines.emplace_back("Notes:");
    lines.push_back(notes);
  }
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  // Trimmed once more, which drops a leading newline when the title is empty.
  return trimmedText(text);
}

CopiedConfirmation::CopiedConfirmation(Scheduler& scheduler, std::function<void()> onChanged)
    : scheduler_(scheduler), onChanged_(std::move(onChanged)) {}

CopiedConfirmation::~CopiedConfirmation() {
  // Cancels a pending timer so its callback, which captures this, does not run after destruction.
  if (timer_) scheduler_.cancel(*timer_);
}

void CopiedConfirmation::copied() {
  // A repeated copy restarts the full kShownFor window instead of letting the earlier timer hide
  // the flag early.
  if (timer_) scheduler_.cancel(*timer_);
  showing_ = true;
  timer_ = scheduler_.postAfter(kShownFor, [this] {
    // Cleared first so the destructor does not cancel a timer that has already fired.
    timer_.reset();
    showing_ = false;
    if (onChanged_) onChanged_();
  });
  if (onChanged_) onChanged_();
}

}  // namespace velmo
