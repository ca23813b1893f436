/*
 * Tests the reminder feed and the "remind later" action of the repository. The feed is a
 * subscription that emits the list of reminder candidates with the name of each task's home. It
 * emits on subscribe and again on each change to the tasks table. The action shifts a dated task's
 * stored reminder by one of a few allowed steps, carrying the date across midnight.
 */
#include <gtest/gtest.h>

#include "status_fixture.h"

namespace velmo {
namespace {

using testing::day;
using testing::outcome;
using testing::StatusFixture;

class TaskRemindersTest : public StatusFixture {
 protected:
  // Every list the feed emitted, in order, plus every error mapped to a task failure.
  struct Log {
    std::vector<std::vector<ReminderCandidate>> lists;
    std::vector<TaskFailure> errors;
  };

  // The callbacks hold the log by reference, so the log must outlive the returned subscription, as
  // each test declares it first.
  Subscription follow(Log& log) {
    return repository.watchUpcomingReminders().subscribe(
        [&log](const std::vector<ReminderCandidate>& list) { log.lists.push_back(list); },
        [&log](std::exception_ptr error) { log.errors.push_back(mapTaskError(error)); });
  }

  // Reduces candidates to id and home name pairs so a whole list compares in one expectation.
  static std::vector<std::pair<std::string, std::optional<std::string>>> named(
      const std::vector<ReminderCandidate>& list) {
    std::vector<std::pair<std::string, std::optional<std::string>>> result;
    for (const auto& candidate : list) result.emplace_back(candidate.task.id, candidate.homeName);
    return result;
  }
};

// Trashed, undated (someday) and reminder-less tasks drop out, while a completed one stays. The
// list runs by date, then time, then id: b-inbox precedes in-area at the same 01-06 08:00. The
// project title wins over the area, and a task whose project is missing shows no name instead of
// falling back to its area.
TEST_F(TaskRemindersTest, CandidatesAreDatedUntrashedRemindersWithTheirHomeName) {
  addArea("a", "Home");
  addProject("p", ProjectStatus::active, TaskWhenKind::anytime, std::nullopt, "a");
  db.execute("UPDATE projects SET title = 'Garden'");

  auto inProject = datedRow("in-project", day(2026, 1, 6), "09:00:00");
  inProject.projectId = std::optional<std::string>("p");
  inProject.areaId = std::optional<std::string>("a");
  auto inArea = datedRow("in-area", day(2026, 1, 6), "08:00:00");
  inArea.areaId = std::optional<std::string>("a");
  auto lostProject = datedRow("lost-project", day(2026, 1, 7), "07:00:00");
  lostProject.projectId = std::optional<std::string>("missing");
  lostProject.areaId = std::optional<std::string>("a");
  auto done = datedRow("done", day(2026, 1, 5), "10:00:00");
  done.status = TaskStatus::completed;
  auto trashed = datedRow("trashed", day(2026, 1, 5), "10:00:00");
  trashed.deletedAt = std::optional<std::string>("d");
  auto someday = taskRow("someday");
  someday.whenKind = TaskWhenKind::someday;
  someday.reminderTime = std::optional<std::string>("10:00:00");
  for (const auto& task : {inProject, inArea, lostProject, done, trashed, someday, datedRow("b-inbox", day(2026, 1, 6), "08:00:00"),
                           datedRow("no-reminder", day(2026, 1, 5))}) {
    addTask(task);
  }

  Log log;
  auto subscription = follow(log);
  // Subscribing emits the current list at once.
  ASSERT_EQ(log.lists.size(), 1u);
  using Named = std::vector<std::pair<std::string, std::optional<std::string>>>;
  EXPECT_EQ(named(log.lists[0]), (Named{{"done", std::nullopt},
                                        {"b-inbox", std::nullopt},
                                        {"in-area", "Home"},
                                        {"in-project", "Garden"},
                                        {"lost-project", std::nullopt}}));
}

TEST_F(TaskRemindersTest, ARenamedHomeShowsWithTheNextTaskChange) {
  addProject("p");
  auto task = datedRow("t", day(2026, 1, 6), "09:00:00");
  task.projectId = std::optional<std::string>("p");
  addTask(task);
  Log log;
  auto subscription = follow(log);

  db.execute("UPDATE projects SET title = 'Renamed'");
  // A project rename alone emits nothing.
  EXPECT_EQ(log.lists.size(), 1u);
  db.execute("UPDATE tasks SET notes = 'n'");
  db.execute("UPDATE tasks SET notes = 'n'");  // equal lists are not held back
  ASSERT_EQ(log.lists.size(), 3u);
  EXPECT_EQ(log.lists[1][0].homeName, "Renamed");
  EXPECT_TRUE(log.errors.empty());
}

// 09:00 plus 10 then 30 minutes gives 09:40. The action adds to the stored time, not to the
// current clock.
TEST_F(TaskRemindersTest, LaterMovesTheStoredTimeAndWrapsPastMidnight) {
  addTask(datedRow("morning", day(2026, 1, 8), "09:00:00"));
  ASSERT_EQ(outcome(repository.moveTaskReminderLater(std::chrono::minutes{10}, "morning")), "ok");
  clock.advance(std::chrono::hours{5});  // the time of the action does not count
  const auto receipt = repository.moveTaskReminderLater(std::chrono::minutes{30}, "morning");
  ASSERT_EQ(outcome(receipt), "ok");
  EXPECT_EQ(row("morning").reminderTime, "09:40:00");
  ASSERT_EQ(receipt->changes.size(), 1u);
  EXPECT_EQ(receipt->changes[0].before.differencesTo(receipt->changes[0].after),
            std::vector<TaskUndoField>{TaskUndoField::reminderTime});

  // Onto today: a Today key; onto a later day: none. A repeat's occurrence moves along.
  auto late = datedRow("late", day(2026, 1, 4), "23:50:00");
  late.whenSlot = TaskWhenSlot::evening;
  late.recurrenceRuleId = std::optional<std::string>("r");
  late.recurrenceInstanceOn = std::optional<std::string>("2026-01-04");
  addTask(late);
  addTask(datedRow("later", day(2026, 1, 9), "23:30:00"));
  // 23:50 plus 30 minutes is 00:20 on the 5th, so the date, and the repeat's instance date with
  // it, move to the 5th. The slot is kept, and since the 5th is today, the task gets a Today key.
  // 23:30 plus an hour lands on the 10th, which is not today, so there is no key.
  ASSERT_EQ(outcome(repository.moveTaskReminderLater(std::chrono::minutes{30}, "late")), "ok");
  ASSERT_EQ(outcome(repository.moveTaskReminderLater(std::chrono::hours{1}, "later")), "ok");
  const TaskRow wrapped = row("late");
  EXPECT_EQ(wrapped.reminderTime, "00:20:00");
  EXPECT_EQ(wrapped.whenOn, "2026-01-05");
  EXPECT_EQ(wrapped.whenSlot, TaskWhenSlot::evening);
  EXPECT_EQ(wrapped.recurrenceInstanceOn, "2026-01-05");
  EXPECT_TRUE(wrapped.todaySortKey.has_value());
  EXPECT_EQ(row("later").whenOn, "2026-01-10");
  EXPECT_EQ(row("later").todaySortKey, std::nullopt);
  EXPECT_EQ(row("later").recurrenceInstanceOn, std::nullopt);
}

TEST_F(TaskRemindersTest, LaterRefusesWhatItCannotMove) {
  addTask(datedRow("t", day(2026, 1, 8), "09:00:00"));
  addTask(datedRow("no-reminder", day(2026, 1, 8)));
  // 15 minutes is not one of the allowed steps.
  EXPECT_EQ(outcome(repository.moveTaskReminderLater(std::chrono::minutes{15}, "t")),
            "TaskValidationFailure: A Reminder can be moved 10, 30, or 60 minutes.");
  EXPECT_EQ(outcome(repository.moveTaskReminderLater(std::chrono::minutes{10}, "no-reminder")),
            "TaskValidationFailure: A Reminder needs a dated When.");
  EXPECT_EQ(outcome(repository.moveTaskReminderLater(std::chrono::minutes{10}, "nope")), "TaskNotFoundFailure: task nope");
  // None of the refused calls wrote anything, so the seeded update time is unchanged.
  EXPECT_EQ(row("t").reminderTime, "09:00:00");
  EXPECT_EQ(row("t").updatedAt, "2026-01-01T00:00:00.000Z");
}

}  // namespace
}  // namespace velmo
