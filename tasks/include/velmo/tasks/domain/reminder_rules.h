#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/base/result.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

inline constexpr std::string_view kReminderNeedsDatedWhenMessage = "A Reminder needs a dated When.";
inline constexpr std::string_view kReminderLaterDelayMessage = "A Reminder can be moved 10, 30, or 60 minutes.";

// The operating system keeps only so many notifications; these bound what is
// handed to it at a time.
inline constexpr int kReminderWindowDays = 14;
inline constexpr std::size_t kMaxScheduledReminders = 50;

// A task whose reminder may be scheduled, with the name of its home for the
// notification.
struct ReminderCandidate {
  Task task;
  std::optional<std::string> homeName;
  bool operator==(const ReminderCandidate&) const = default;
};

// One reminder as handed to the notification scheduler.
struct ScheduledReminder {
  std::string taskId;
  LocalDateTime moment;
  std::string title;
  std::optional<std::string> homeName;
  std::optional<CalendarDay> deadline;

  // Throws ArgumentError when the candidate's task has no reminder moment.
  static ScheduledReminder of(const ReminderCandidate& candidate);

  bool operator==(const ScheduledReminder&) const = default;
};

// Where a reminder moved "Later" lands: the when (a day later past midnight)
// and the new time of day.
struct LaterReminder {
  TaskWhenDate when;
  TaskReminderTimeOfDay reminderTime;
  bool operator==(const LaterReminder&) const = default;
};

// The active, untrashed tasks whose reminder falls after `now` and at most 14
// calendar days later at the same wall-clock time, earliest first (ties by task
// id), no more than 50.
std::vector<ReminderCandidate> upcomingReminders(std::vector<ReminderCandidate> candidates, LocalDateTime now);

// Moves the task's stored reminder time (not the current time) on by 10, 30 or
// 60 minutes; past midnight it moves to the next day, keeping the slot.
Result<LaterReminder, TaskValidationFailure> laterReminder(const Task& task, std::chrono::microseconds delay);

std::string toString(const ReminderCandidate& candidate);
std::string toString(const ScheduledReminder& reminder);
std::string toString(const LaterReminder& later);

}  // namespace velmo

template <>
struct std::hash<velmo::ScheduledReminder> {
  std::size_t operator()(const velmo::ScheduledReminder& reminder) const noexcept;
};
