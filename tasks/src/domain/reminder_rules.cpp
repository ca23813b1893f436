/*
 * Picks which task reminders to schedule, moves a reminder later by a fixed delay, and renders the
 * reminder types as text. upcomingReminders keeps active, untrashed tasks whose reminder moment
 * lies after now and within the window. It sorts them by moment, then by task id, and keeps at
 * most kMaxScheduledReminders of them. ScheduledReminder::of builds the scheduled form from one
 * candidate. laterReminder works on the task's dated When and reminder time rather than on its
 * moment.
 */
#include "velmo/tasks/domain/reminder_rules.h"

#include <algorithm>
#include <cstdio>

#include "models/value_hash.h"
#include "velmo/base/errors.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

using namespace std::chrono;

// These are the only delays laterReminder accepts: 10, 30 and 60 minutes.
constexpr std::array kLaterDelays = {microseconds{minutes{10}}, microseconds{minutes{30}}, microseconds{minutes{60}}};

std::string text(const std::optional<std::string>& value) { return value ? *value : "null"; }

// Writes the date-only text, then T and the hours, minutes and seconds; fractions of a second are
// dropped.
std::string formatLocalDateTime(LocalDateTime moment) {
  const auto day = floor<days>(moment);
  const hh_mm_ss time{moment - day};
  char clock[16];
  std::snprintf(clock, sizeof clock, "T%02d:%02d:%02d", static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  return formatDateOnly(CalendarDay{day}) + clock;
}

}  // namespace

ScheduledReminder ScheduledReminder::of(const ReminderCandidate& candidate) {
  const auto moment = candidate.task.reminderMoment();
  // Throws ArgumentError when the task has no reminder moment. Every candidate returned by
  // upcomingReminders has one.
  if (!moment) throw ArgumentError("candidate: has no Reminder moment");
  const Task& task = candidate.task;
  return {task.id, *moment, task.title, candidate.homeName, task.deadline};
}

std::vector<ReminderCandidate> upcomingReminders(std::vector<ReminderCandidate> candidates, LocalDateTime now) {
  // Calendar days, so a clock change inside the window does not shift its end.
  const LocalDateTime end = now + days{kReminderWindowDays};
  std::vector<std::pair<LocalDateTime, ReminderCandidate>> due;
  for (auto& candidate : candidates) {
    const Task& task = candidate.task;
    if (task.status != TaskStatus::active || task.isTrashed) continue;
    const auto moment = task.reminderMoment();
    // A moment equal to now is skipped, while a moment exactly at the window's end is kept.
    if (!moment || *moment <= now || *moment > end) continue;
    due.emplace_back(*moment, std::move(candidate));
  }
  // The task id breaks ties between equal moments, so the cut to the maximum keeps the same set on
  // every call.
  std::ranges::sort(due, [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second.task.id < b.second.task.id;
  });
  if (due.size() > kMaxScheduledReminders) due.resize(kMaxScheduledReminders);

  std::vector<ReminderCandidate> kept;
  kept.reserve(due.size());
  for (auto& [moment, candidate] : due) kept.push_back(std::move(candidate));
  return kept;
}

Result<LaterReminder, TaskValidationFailure> laterReminder(const Task& task, microseconds delay) {
  const auto* date = whenDate(task.when);
  if (!date || !task.reminderTime) return validationRefusal(kReminderNeedsDatedWhenMessage);
  if (std::ranges::find(kLaterDelays, delay) == kLaterDelays.end()) {
    return validationRefusal(kReminderLaterDelayMessage);
  }
  const auto movedBy = duration_cast<TaskReminderTimeOfDay>(delay);
  TaskReminderTimeOfDay time = *task.reminderTime + movedBy;
  TaskWhenDate when = *date;
  // A time past midnight rolls onto the next day: 23:50 plus 30 minutes becomes 00:20 on the
  // following date.
  if (time >= days{1}) {
    when.date = CalendarDay{sys_days{when.date} + days{1}};
    time -= days{1};
  }
  return LaterReminder{when, time};
}

std::string toString(const ReminderCandidate& candidate) {
  return "ReminderCandidate(task: " + candidate.task.id + ", homeName: " + text(candidate.homeName) + ")";
}

std::string toString(const ScheduledReminder& reminder) {
  return "ScheduledReminder(taskId: " + reminder.taskId + ", moment: " + formatLocalDateTime(reminder.moment) +
         ", title: " + reminder.title + ")";
}

std::string toString(const LaterReminder& later) {
  return "LaterReminder(when: " + toString(TaskWhenValue{later.when}) +
         ", reminderTime: " + *formatReminderTime(later.reminderTime) + ")";
}

}  // namespace velmo

std::size_t std::hash<velmo::ScheduledReminder>::operator()(const velmo::ScheduledReminder& reminder) const noexcept {
  return velmo::hashAll(reminder.taskId, reminder.moment, reminder.title, reminder.homeName, reminder.deadline);
}
