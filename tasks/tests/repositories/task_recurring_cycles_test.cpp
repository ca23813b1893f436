/*
 * Tests completing, skipping and inspecting repeating tasks whose rule moves the same task row to
 * its next date instead of creating a new one. Each handled date is recorded as an occurrence row
 * with an id derived from scope, day and rule. The tests cover how the rule resets checklist
 * items, deadline, reminder and the Today key, and how the last occurrence finishes the task and
 * switches the rule off. They also cover how a repeated occurrence rolls the whole batch back,
 * that reads are batched, and that dates follow the local day of the configured zone.
 */
#include <gtest/gtest.h>

#include "../domain/recurrence_rule_builders.h"
#include "status_fixture.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using testing::day;
using testing::fixedRule;
using testing::outcome;
using testing::StatusFixture;

// Today is 2026-01-05; the daily task is due today.
class RecurringCyclesTest : public StatusFixture {
 protected:
  // A daily rule anchored on 2026-01-05, the fixture's today.
  TaskRecurrenceRule daily() const { return fixedRule(TaskRecurrenceFrequency::daily, day(2026, 1, 5)); }
};

TEST_F(RecurringCyclesTest, CompletingMovesTheSameRowOnAndLeavesOneOccurrence) {
  addRule("r", daily());
  addRepeatingTask("t", "r", day(2026, 1, 5));
  addChecklistItem("t", "ticked", "3", "2026-01-04T00:00:00.000Z");
  addChecklistItem("t", "open", "2");
  addChecklistItem("t", "removed", "1", "2026-01-04T00:00:00.000Z", "2026-01-04T00:00:00.000Z");

  const auto receipt = repository.completeTasks({"t"});
  ASSERT_EQ(outcome(receipt), "ok");
  // A repeating task reports its change as a cycle, not as a plain status change.
  EXPECT_TRUE(receipt->changes.empty());
  ASSERT_EQ(receipt->cycles.size(), 1u);
  // Only the ticked, undeleted item is reset. The open item is already open, and the removed one
  // keeps its completion.
  EXPECT_EQ(receipt->cycles[0].checklistChanges().size(), 1u);

  const auto handled = occurrences();
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0].occurrenceOn, "2026-01-05");
  EXPECT_EQ(handled[0].status, TaskRecurrenceOccurrenceStatus::completed);
  EXPECT_EQ(handled[0].handledAt, nowText());
  EXPECT_EQ(handled[0].id, recurrenceOccurrenceId(testing::kScope, day(2026, 1, 5), "r"));

  const TaskRow moved = row("t");
  EXPECT_EQ(moved.status, TaskStatus::active);
  EXPECT_EQ(moved.whenOn, "2026-01-06");
  EXPECT_EQ(moved.recurrenceInstanceOn, "2026-01-06");
  // The next date, the 6th, is after today, so the Today key is cleared.
  EXPECT_EQ(moved.todaySortKey, std::nullopt);
  EXPECT_EQ(db.tasks().select().size(), 1u);

  // Rows by key descending are ticked (3), open (2) and removed (1). Only the reset one gets the
  // current time as its update time.
  const auto items = db.taskChecklistItems().select("ORDER BY sort_key DESC");
  EXPECT_EQ(items[0].completedAt, std::nullopt);
  EXPECT_EQ(items[0].updatedAt, nowText());
  EXPECT_EQ(items[1].updatedAt, "u");
  EXPECT_EQ(items[2].completedAt, "2026-01-04T00:00:00.000Z");
}

// Traced cases, starting from a task deadline of 2026-01-20 and a reminder of 08:30. With an
// offset of 2, the next date 01-06 gives a deadline of 01-08. Without an offset, the deadline is
// cleared. A rule reminder replaces the task's one, otherwise the task's time stays. An occurrence
// on 01-03 moves to 01-04, which is not after today 01-05, so the task gets a Today key.
TEST_F(RecurringCyclesTest, TheRuleDecidesDeadlineReminderAndTodayKey) {
  struct Case {
    std::optional<std::int64_t> deadlineOffset;
    std::optional<TaskReminderTimeOfDay> ruleReminder;
    CalendarDay occurrence;
    std::optional<std::string> deadline;
    std::optional<std::string> reminder;
    bool todayKey;
  };
  const std::vector<Case> cases{
      {2, std::nullopt, day(2026, 1, 5), "2026-01-08", "08:30:00", false},
      {std::nullopt, std::chrono::hours{9}, day(2026, 1, 5), std::nullopt, "09:00:00", false},
      // Overdue: the next date is still today or earlier, so it joins Today.
      {std::nullopt, std::nullopt, day(2026, 1, 3), std::nullopt, "08:30:00", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "t" + std::to_string(++n);
    auto rule = daily();
    rule.deadlineOffsetDays = c.deadlineOffset;
    rule.reminderTime = c.ruleReminder;
    addRule("r" + id, rule);
    addRepeatingTask(id, "r" + id, c.occurrence);
    TasksCompanion change;
    change.deadlineOn = std::optional<std::string>("2026-01-20");
    change.reminderTime = std::optional<std::string>("08:30:00");
    setTask(id, change);

    ASSERT_EQ(outcome(repository.completeTasks({id})), "ok");
    const TaskRow moved = row(id);
    EXPECT_EQ(moved.deadlineOn, c.deadline) << id;
    EXPECT_EQ(moved.reminderTime, c.reminder) << id;
    EXPECT_EQ(moved.todaySortKey.has_value(), c.todayKey) << id;
  }
}

// With endAfterCount 3 and two occurrences already recorded, one completed and one skipped,
// handling 01-07 uses up the count. Completing then finishes the task as completed, and skipping
// finishes it as canceled.
TEST_F(RecurringCyclesTest, TheLastOccurrenceFinishesTheTaskAndSwitchesTheRuleOff) {
  struct Case {
    bool skip;
    TaskStatus finished;
  };
  int n = 0;
  for (const auto& c : {Case{false, TaskStatus::completed}, Case{true, TaskStatus::canceled}}) {
    const std::string id = "t" + std::to_string(++n);
    auto rule = daily();
    rule.endAfterCount = 3;
    rule.reminderTime = std::chrono::hours{9};
    addRule("r" + id, rule);
    addRepeatingTask(id, "r" + id, day(2026, 1, 7));
    // Two occurrences handled already, of any status.
    addOccurrence("r" + id, id, day(2026, 1, 5));
    // Suffixing the task id keeps the occurrence ids of the two loop runs distinct.
    db.execute("UPDATE recurrence_occurrences SET id = id || ?", {id});
    addOccurrence("r" + id, id, day(2026, 1, 6));
    // The new row still has its plain id, which the WHERE clause picks out to mark it skipped.
    db.execute("UPDATE recurrence_occurrences SET id = id || ?, status = 'skipped' WHERE id = 'occ-2026-01-06'", {id});

    const auto receipt = c.skip ? repository.skipTaskOccurrence(id) : repository.completeTasks({id});
    ASSERT_EQ(outcome(receipt), "ok");
    const TaskRow finished = row(id);
    EXPECT_EQ(finished.status, c.finished);
    EXPECT_EQ(c.skip ? finished.canceledAt : finished.completedAt, nowText());
    EXPECT_EQ(finished.recurrenceRuleId, std::nullopt);
    EXPECT_EQ(finished.recurrenceInstanceOn, std::nullopt);
    EXPECT_EQ(finished.reminderTime, std::nullopt);
    // The finished task keeps the date it was handled on instead of moving on.
    EXPECT_EQ(finished.whenOn, "2026-01-07");
    EXPECT_FALSE(ruleRow("r" + id).isActive);
    EXPECT_EQ(receipt->cycles[0].after.ruleIsActive, false);
  }
}

// "plain" is completed first in the same call, yet stays active and the repeating row stays on the
// 5th, so the conflict undoes every write of the batch.
TEST_F(RecurringCyclesTest, AnOccurrenceHandledTwiceRollsTheWriteBack) {
  addRule("r", daily());
  addRepeatingTask("t", "r", day(2026, 1, 5));
  addTask(taskRow("plain"));
  addOccurrence("r", "t", day(2026, 1, 5));

  const auto result = repository.completeTasks({"plain", "t"});
  EXPECT_EQ(outcome(result), "TaskConflictFailure: Recurring Task occurrence has already been handled: " +
                                 recurrenceOccurrenceId(testing::kScope, day(2026, 1, 5), "r"));
  EXPECT_EQ(row("plain").status, TaskStatus::active);
  EXPECT_EQ(row("t").whenOn, "2026-01-05");
  EXPECT_EQ(occurrences().size(), 1u);
}

TEST_F(RecurringCyclesTest, NextCycleDateReadsWithoutWriting) {
  auto ending = daily();
  ending.endAfterCount = 1;
  addRule("r", daily());
  addRule("once", ending);
  addRepeatingTask("t", "r", day(2026, 1, 5));
  addRepeatingTask("last", "once", day(2026, 1, 5));
  addTask(taskRow("plain"));

  // With endAfterCount 1 the only occurrence is the current one, so there is no next date. Neither
  // call records an occurrence.
  EXPECT_EQ(repository.nextCycleDateOf("t").value(), day(2026, 1, 6));
  EXPECT_EQ(repository.nextCycleDateOf("last").value(), std::nullopt);
  EXPECT_EQ(outcome(repository.nextCycleDateOf("plain")), "TaskValidationFailure: Only recurring Tasks have a next cycle.");
  EXPECT_EQ(outcome(repository.skipTaskOccurrence("plain")),
            "TaskValidationFailure: Only recurring Tasks have occurrences to skip.");
  EXPECT_TRUE(occurrences().empty());

  // Once the rule row is gone, completing fails as storage, not validation.
  db.execute("DELETE FROM recurrence_rules WHERE id = 'r'");
  const auto missingRule = repository.completeTasks({"t"});
  ASSERT_FALSE(missingRule);
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(missingRule.error()));
}

// Reads are batched: each further task costs only its own writes (the
// occurrence row and the task row; on undo the task row and the occurrence's removal).
TEST_F(RecurringCyclesTest, ManyCyclesReadEachTableAFixedNumberOfTimes) {
  // The ids carry the count so the rows of the first call do not clash with those of the second.
  // The counter covers completion and then undo, so the undo share is the rest.
  auto statementsFor = [&](int count) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
      const std::string id = "n" + std::to_string(count) + "-" + std::to_string(i);
      addRule("r" + id, daily());
      addRepeatingTask(id, "r" + id, day(2026, 1, 5));
      addChecklistItem(id, "item-" + id, "1");
      ids.push_back(id);
    }
    testing::StatementCounter counter(db);
    const auto receipt = repository.completeTasks(ids);
    EXPECT_EQ(outcome(receipt), "ok");
    const int completing = counter.statements();
    EXPECT_EQ(outcome(repository.restoreTaskStatuses(*receipt)), "ok");
    return std::pair{completing, counter.statements() - completing};
  };
  const auto [three, threeUndo] = statementsFor(3);
  const auto [six, sixUndo] = statementsFor(6);
  EXPECT_EQ(six - three, 3 * 2);
  EXPECT_EQ(sixUndo - threeUndo, 3 * 2);
}

// Far from UTC the day of a write differs from its UTC date for hours; repeat
// dates follow the user's day.
TEST_F(RecurringCyclesTest, AfterCompletionDatesFollowTheLocalDay) {
  struct Case {
    const char* zone;
    Instant at;
    const char* occurrence;
    const char* next;
  };
  // 11:00 UTC on the 5th is 01:00 on the 6th in the first zone. Two hours earlier, 09:00 UTC, is
  // 21:00 on the 4th in the second zone. So the zone strings count with the POSIX sign.
  const Instant morningUtc = Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}} + std::chrono::hours{11};
  const std::vector<Case> cases{
      {"UTC-14", morningUtc, "2026-01-06", "2026-01-07"},                            // already the 6th there
      {"UTC+12", morningUtc - std::chrono::hours{2}, "2026-01-04", "2026-01-05"},  // still the 4th there
  };
  int n = 0;
  for (const auto& c : cases) {
    testing::TimeZoneGuard zone(c.zone);
    clock.set(c.at);
    const std::string id = "t" + std::to_string(++n);
    // After completion, the next date is one day after the occurrence, as the expected pairs show.
    addRule("r" + id, testing::afterCompletion(daily()));
    auto task = taskRow(id);  // undated: the occurrence is the day of the write
    task.recurrenceRuleId = std::optional<std::string>("r" + id);
    addTask(task);

    ASSERT_EQ(outcome(repository.completeTasks({id})), "ok");
    EXPECT_EQ(db.recurrenceOccurrences().select("WHERE task_id = ?", {id}).front().occurrenceOn, c.occurrence) << c.zone;
    EXPECT_EQ(row(id).whenOn, c.next) << c.zone;
  }
}

}  // namespace
}  // namespace velmo
