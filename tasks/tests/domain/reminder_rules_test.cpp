/*
 * Tests the reminder rules: upcomingReminders chooses which ReminderCandidate tasks get a reminder
 * and in what order, ScheduledReminder::of turns a task and an optional home name into a reminder
 * at a local moment, and laterReminder moves a dated reminder by a short delay. Tasks come from
 * taskWithReminder and then differ in one field, so a failure points at a single rule.
 */
#include "velmo/tasks/domain/reminder_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unordered_set>

#include "velmo/base/errors.h"
#include "velmo/testing/calendar_day_printer.h"

namespace velmo {
namespace {

using namespace std::chrono;

// The title is derived from the id, so id t1 gives Call t1, which the ScheduledReminder test
// expects back; the slot defaults to day, and the laterReminder tests pass evening to see it kept.
Task taskWithReminder(std::string id, CalendarDay day, TaskReminderTimeOfDay time,
                      TaskWhenSlot slot = TaskWhenSlot::day) {
  Task task;
  task.id = std::move(id);
  task.title = "Call " + task.id;
  task.when = TaskWhenDate{day, slot};
  task.reminderTime = time;
  return task;
}

// Zero-pads to two digits so ids compare as text in numeric order: 7 gives t07, which sorts before
// t10, and the ordering test relies on this when it breaks ties by id.
std::string numbered(int i) {
  char id[8];
  std::snprintf(id, sizeof id, "t%02d", i);
  return id;
}

LocalDateTime at(CalendarDay day, hours h, minutes m) { return local_days{day} + h + m; }

std::vector<std::string> idsOf(const std::vector<ReminderCandidate>& candidates) {
  std::vector<std::string> ids;
  for (const auto& candidate : candidates) ids.push_back(candidate.task.id);
  return ids;
}

TEST(UpcomingRemindersTest, WindowEndsFourteenCalendarDaysLaterAtTheSameWallClockTime) {
  // The 20th of a 31-day month at 14:05: the window ends on the 3rd at 14:05.
  const LocalDateTime now = at(2024y / 3 / 20, 14h, 5min);
  // Each row sits on a boundary: at-now equals now and is dropped, just-after is a minute later
  // and kept, at-end is exactly 14 days on and kept, past-end is a minute beyond and dropped. So
  // the window is open at now and closed at its end; 20 March plus 14 days is 3 April because
  // March has 31 days.
  const std::vector<ReminderCandidate> candidates = {
      {taskWithReminder("at-now", 2024y / 3 / 20, 14h + 5min), std::nullopt},
      {taskWithReminder("just-after", 2024y / 3 / 20, 14h + 6min), std::nullopt},
      {taskWithReminder("at-end", 2024y / 4 / 3, 14h + 5min), std::nullopt},
      {taskWithReminder("past-end", 2024y / 4 / 3, 14h + 6min), std::nullopt},
      {taskWithReminder("earlier", 2024y / 3 / 19, 20h), std::nullopt},
  };
  EXPECT_EQ(idsOf(upcomingReminders(candidates, now)), (std::vector<std::string>{"just-after", "at-end"}));
}

TEST(UpcomingRemindersTest, OnlyActiveUntrashedTasksWithADatedReminder) {
  const LocalDateTime now = at(2024y / 5 / 1, 8h, 0min);
  auto base = taskWithReminder("kept", 2024y / 5 / 2, 9h);
  // Each copy differs from the kept base task in one field only, so each exclusion is checked on
  // its own.
  auto completed = base, canceled = base, trashed = base, someday = base, anytime = base, silent = base;
  completed.id = "completed", completed.status = TaskStatus::completed;
  canceled.id = "canceled", canceled.status = TaskStatus::canceled;
  trashed.id = "trashed", trashed.isTrashed = true;
  someday.id = "someday", someday.when = TaskWhenSomeday{};
  anytime.id = "anytime", anytime.when.reset();
  silent.id = "silent", silent.reminderTime.reset();
  std::vector<ReminderCandidate> candidates;
  for (const auto& task : {base, completed, canceled, trashed, someday, anytime, silent}) {
    candidates.push_back({task, std::nullopt});
  }
  EXPECT_EQ(idsOf(upcomingReminders(candidates, now)), (std::vector<std::string>{"kept"}));
}

TEST(UpcomingRemindersTest, KeepsTheFiftyEarliestInMomentThenIdOrder) {
  const LocalDateTime now = at(2024y / 5 / 1, 0h, 0min);
  std::vector<ReminderCandidate> candidates;
  // Sixty tasks at 00:00 to 00:59 the next day, added in reverse so input order is the opposite of
  // the expected order.
  for (int i = 59; i >= 0; --i) {
    candidates.push_back({taskWithReminder(numbered(i), 2024y / 5 / 2, minutes{i}), std::nullopt});
  }
  // a-tie shares 00:03 with t03 and wins the tie by id, so the list starts t00, t01, t02, a-tie,
  // t03; with a-tie taking a place, the fiftieth entry is t48 and t49 to t59 are dropped.
  candidates.push_back({taskWithReminder("a-tie", 2024y / 5 / 2, 3min), std::nullopt});

  const auto kept = idsOf(upcomingReminders(candidates, now));
  ASSERT_EQ(kept.size(), kMaxScheduledReminders);
  EXPECT_EQ((std::vector<std::string>(kept.begin(), kept.begin() + 5)),
            (std::vector<std::string>{"t00", "t01", "t02", "a-tie", "t03"}));
  EXPECT_EQ(kept.back(), "t48");
}

TEST(ScheduledReminderTest, TakesTheTaskFieldsAndRefusesATaskWithoutAMoment) {
  auto task = taskWithReminder("t1", 2024y / 3 / 31, 9h + 30min);
  task.deadline = 2024y / 4 / 2;
  // The moment is the When date plus the reminder time, 31 March at 09:30; the home name comes
  // from the second argument.
  const ScheduledReminder reminder = ScheduledReminder::of({task, "Errands"});
  EXPECT_EQ(reminder, (ScheduledReminder{"t1", at(2024y / 3 / 31, 9h, 30min), "Call t1", "Errands", 2024y / 4 / 2}));
  EXPECT_EQ(toString(reminder), "ScheduledReminder(taskId: t1, moment: 2024-03-31T09:30:00, title: Call t1)");

  auto other = reminder;
  other.homeName = std::nullopt;
  // Two equal copies collapse into one element, while the copy without homeName stays separate, so
  // equality takes homeName into account.
  const std::unordered_set<ScheduledReminder> set{reminder, reminder, other};
  EXPECT_EQ(set.size(), 2u);

  // A Someday When has no date, so there is no moment and of throws ArgumentError.
  task.when = TaskWhenSomeday{};
  EXPECT_THROW(ScheduledReminder::of({task, std::nullopt}), ArgumentError);
}

TEST(LaterReminderTest, MovesTheStoredTimeAndCrossesMidnightKeepingTheSlot) {
  struct Case {
    TaskReminderTimeOfDay time;
    minutes delay;
    LaterReminder expected;
  };
  const CalendarDay day = 2024y / 12 / 31;
  // The day is 31 December, so crossing midnight also crosses the year: 23:30 plus 60 minutes
  // becomes 00:30 on 1 January, and 23:50 plus 10 lands exactly on midnight, both keeping the
  // evening slot.
  const Case cases[] = {
      {23h + 30min, 60min, {{2025y / 1 / 1, TaskWhenSlot::evening}, 30min}},
      {22h, 60min, {{day, TaskWhenSlot::evening}, 23h}},
      {23h + 50min, 10min, {{2025y / 1 / 1, TaskWhenSlot::evening}, 0min}},
      {9h, 30min, {{day, TaskWhenSlot::evening}, 9h + 30min}},
  };
  for (const auto& c : cases) {
    const auto later = laterReminder(taskWithReminder("t", day, c.time, TaskWhenSlot::evening), c.delay);
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(*later, c.expected) << toString(*later);
  }
}

TEST(LaterReminderTest, RefusesAnUndatedTaskFirstThenAnyOtherDelay) {
  const auto dated = taskWithReminder("t", 2024y / 5 / 2, 9h);
  for (const auto delay : {15min, 0min, 120min}) {
    EXPECT_EQ(laterReminder(dated, delay).error().message, "A Reminder can be moved 10, 30, or 60 minutes.");
  }
  // Ten minutes plus one microsecond is refused, so the delay must equal an allowed value exactly.
  EXPECT_FALSE(laterReminder(dated, microseconds{10min} + 1us).has_value());

  auto someday = dated;
  someday.when = TaskWhenSomeday{};
  auto silent = dated;
  silent.reminderTime.reset();
  // The 15-minute delay is itself disallowed, yet the message is about the When, so the dated-When
  // check runs first; no reminder time gets the same message as Someday.
  for (const auto& task : {someday, silent}) {
    EXPECT_EQ(laterReminder(task, 15min).error().message, "A Reminder needs a dated When.");
  }
}

}  // namespace
}  // namespace velmo
