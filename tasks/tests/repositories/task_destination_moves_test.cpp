/*
 * Tests moveTasksToDestination for the system lists, homes, the Logbook and Deadlines. Every list
 * move reactivates a completed task and keeps its deadline. A task already in its target home is
 * not rewritten. The Logbook completes only active tasks, and Deadlines sets today only where no
 * deadline exists. Tomorrow moves a repeat's occurrence, but Today does not.
 */
#include <gtest/gtest.h>

#include "../domain/recurrence_rule_builders.h"
#include "status_fixture.h"

namespace velmo {
namespace {

using testing::day;
using testing::outcome;
using testing::StatusFixture;

class TaskDestinationMovesTest : public StatusFixture {
 protected:
  Result<TaskFieldsReceipt, TaskFailure> move(const TaskMovementDestination& destination,
                                             const std::vector<std::string>& ids) {
    // Each move is one second later than the last, so a rewritten row's updatedAt differs from the
    // fixture stamp.
    clock.advance(std::chrono::seconds{1});
    return repository.moveTasksToDestination(destination, ids);
  }
};

// Every case starts from a completed evening task dated on the 9th, with a 21:00 reminder and a
// deadline. Today gives the 5th in the day slot with a Today key. Tomorrow gives the 6th, keeps
// the evening slot and also gets a key. Upcoming gives the 6th without a key. Anytime, Someday and
// Inbox drop the date and the reminder.
TEST_F(TaskDestinationMovesTest, ListsDateOrPlanTheTask) {
  struct Case {
    TaskMovementDestination destination;
    TaskWhenKind kind;
    std::optional<std::string> on;
    TaskWhenSlot slot;
    bool todayKey;
    bool keepsReminder;
  };
  const std::vector<Case> cases{
      {TaskMovementToday{}, TaskWhenKind::date, "2026-01-05", TaskWhenSlot::day, true, true},
      {TaskMovementTomorrow{}, TaskWhenKind::date, "2026-01-06", TaskWhenSlot::evening, true, true},
      {TaskMovementUpcoming{}, TaskWhenKind::date, "2026-01-06", TaskWhenSlot::day, false, true},
      {TaskMovementAnytime{}, TaskWhenKind::anytime, std::nullopt, TaskWhenSlot::day, false, false},
      {TaskMovementSomeday{}, TaskWhenKind::someday, std::nullopt, TaskWhenSlot::day, false, false},
      {TaskMovementInbox{}, TaskWhenKind::anytime, std::nullopt, TaskWhenSlot::day, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "t" + std::to_string(++n);
    auto task = datedRow(id, day(2026, 1, 9), "21:00:00");
    task.whenSlot = TaskWhenSlot::evening;
    const bool toInbox = std::holds_alternative<TaskMovementInbox>(c.destination);
    // The other cases start in the Inbox to show that moving out sets home to none. The Inbox case
    // starts outside it to show the home becoming inbox.
    task.homeType = toInbox ? TaskHomeType::none : TaskHomeType::inbox;  // an Inbox task is there already
    task.status = TaskStatus::completed;
    task.completedAt = std::optional<std::string>("done");
    task.deadlineOn = std::optional<std::string>("2026-02-01");
    addTask(task);
    ASSERT_EQ(outcome(move(c.destination, {id})), "ok") << id;
    const TaskRow moved = row(id);
    EXPECT_EQ(moved.whenKind, c.kind) << id;
    EXPECT_EQ(moved.whenOn, c.on) << id;
    EXPECT_EQ(moved.whenSlot, c.slot) << id;
    EXPECT_EQ(moved.todaySortKey.has_value(), c.todayKey) << id;
    EXPECT_EQ(moved.reminderTime.has_value(), c.keepsReminder) << id;
    EXPECT_EQ(moved.status, TaskStatus::active) << id;
    EXPECT_EQ(moved.completedAt, std::nullopt) << id;
    EXPECT_EQ(moved.deadlineOn, "2026-02-01") << id;
    EXPECT_EQ(moved.homeType, toInbox ? TaskHomeType::inbox : TaskHomeType::none) << id;
    if (c.todayKey) {
      EXPECT_LT(*moved.todaySortKey, moved.sortKey) << id;
    }
  }
}

// A task already in project p, section s, gives an empty receipt and keeps its original stamp. A
// completed task moved to its own area stays completed.
TEST_F(TaskDestinationMovesTest, HomesAreLeftAloneWhenAlreadyThere) {
  addProject("p");
  addSection("s", "p");
  addArea("a", "Area");
  auto inSection = taskRow("in-section");
  inSection.homeType = TaskHomeType::project;
  inSection.projectId = std::optional<std::string>("p");
  inSection.sectionId = std::optional<std::string>("s");
  addTask(inSection);
  auto doneInArea = taskRow("done-in-area");
  doneInArea.homeType = TaskHomeType::area;
  doneInArea.areaId = std::optional<std::string>("a");
  doneInArea.status = TaskStatus::completed;
  doneInArea.completedAt = std::optional<std::string>("done");
  addTask(doneInArea);

  const auto untouched = move(TaskMovementProject{"p", "s"}, {"in-section"});
  ASSERT_EQ(outcome(untouched), "ok");
  EXPECT_TRUE(untouched->isEmpty());
  EXPECT_EQ(row("in-section").updatedAt, "2026-01-01T00:00:00.000Z");
  ASSERT_EQ(outcome(move(TaskMovementArea{"a"}, {"done-in-area"})), "ok");
  EXPECT_EQ(row("done-in-area").status, TaskStatus::completed);

  addArea("b", "Other");
  // Moving to area b reactivates the done task and clears the project and section of in-section.
  // The last id listed gets the higher sort key.
  const auto moved = move(TaskMovementArea{"b"}, {"done-in-area", "in-section"});
  ASSERT_EQ(outcome(moved), "ok");
  EXPECT_EQ(row("done-in-area").status, TaskStatus::active);
  EXPECT_EQ(row("in-section").projectId, std::nullopt);
  EXPECT_EQ(row("in-section").sectionId, std::nullopt);
  EXPECT_LT(row("done-in-area").sortKey, row("in-section").sortKey);  // the last id lands on top

  // s-elsewhere is not a section of p, so the move fails as not found. An empty id list returns an
  // empty receipt.
  EXPECT_EQ(outcome(move(TaskMovementProject{"p", "s-elsewhere"}, {"in-section"})),
            "TaskNotFoundFailure: project section s-elsewhere");
  EXPECT_TRUE(repository.moveTasksToDestination(TaskMovementToday{}, {}).value().isEmpty());
}

// The Logbook stamps completedAt on "open" with the current time. "done" keeps its old completedAt
// but still gets a new updatedAt, and a canceled task is refused. Deadlines gives "open" today's
// date and leaves due's existing deadline alone.
TEST_F(TaskDestinationMovesTest, TheLogbookCompletesAndDeadlinesGiveADeadline) {
  addTask(taskRow("open"));
  auto canceled = taskRow("canceled");
  canceled.status = TaskStatus::canceled;
  addTask(canceled);
  auto done = taskRow("done");
  done.status = TaskStatus::completed;
  done.completedAt = std::optional<std::string>("long ago");
  addTask(done);

  ASSERT_EQ(outcome(move(TaskMovementCompleted{}, {"open", "done"})), "ok");
  EXPECT_EQ(row("open").status, TaskStatus::completed);
  EXPECT_EQ(row("open").completedAt, nowText());
  EXPECT_EQ(row("done").completedAt, "long ago");
  EXPECT_EQ(row("done").updatedAt, nowText());
  EXPECT_EQ(outcome(move(TaskMovementCompleted{}, {"canceled"})),
            "TaskValidationFailure: Only active Tasks can be completed.");

  addTask(datedRow("due", day(2026, 1, 9)));
  db.execute("UPDATE tasks SET deadline_on = '2026-03-01' WHERE id = 'due'");
  ASSERT_EQ(outcome(move(TaskMovementDeadlines{}, {"open", "due"})), "ok");
  EXPECT_EQ(row("open").deadlineOn, "2026-01-05");
  EXPECT_EQ(row("due").deadlineOn, "2026-03-01");
}

TEST_F(TaskDestinationMovesTest, TomorrowMovesARepeatsOccurrenceTodayDoesNot) {
  auto rule = testing::fixedRule(TaskRecurrenceFrequency::daily, day(2026, 1, 4));
  rule.reminderTime = std::chrono::hours{9};
  addRule("r", rule);
  addRepeatingTask("t", "r", day(2026, 1, 4));
  // The row's 11:00 reminder differs from the rule's 9:00. Today keeps both the occurrence on the
  // 4th and the 11:00 reminder. Tomorrow moves the occurrence to the 6th and resets the reminder
  // from the rule.
  db.execute("UPDATE tasks SET reminder_time = '11:00:00'");

  ASSERT_EQ(outcome(move(TaskMovementToday{}, {"t"})), "ok");
  EXPECT_EQ(row("t").recurrenceInstanceOn, "2026-01-04");
  EXPECT_EQ(row("t").reminderTime, "11:00:00");
  ASSERT_EQ(outcome(move(TaskMovementTomorrow{}, {"t"})), "ok");
  EXPECT_EQ(row("t").recurrenceInstanceOn, "2026-01-06");
  EXPECT_EQ(row("t").reminderTime, "09:00:00");

  // The 8th is recorded as handled and the task is set back to the 7th, so the next Tomorrow move
  // targets a handled day.
  addOccurrence("r", "t", day(2026, 1, 8));
  db.execute("UPDATE tasks SET recurrence_instance_on = '2026-01-07', when_on = '2026-01-07'");
  clock.advance(std::chrono::hours{48});  // tomorrow is now the handled 2026-01-08
  EXPECT_EQ(outcome(repository.moveTasksToDestination(TaskMovementTomorrow{}, {"t"})),
            "TaskValidationFailure: Recurring Task was already handled on 2026-01-08; choose another day.");
}

}  // namespace
}  // namespace velmo
