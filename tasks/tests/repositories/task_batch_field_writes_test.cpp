/*
 * Tests the repository's batch writes of When, deadline and tags over several task ids in one
 * call. It covers how a When decides Today sort keys, Inbox membership, a repeat's occurrence day
 * and its reminder. It also checks that validation refuses a whole call before any row changes,
 * that several requests for one task merge into one change, and that the number of statements does
 * not grow with the number of tasks. Rows are built with the StatusFixture helpers, and each
 * result is read through outcome() as "ok" or as the failure text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../domain/recurrence_rule_builders.h"
#include "status_fixture.h"

namespace velmo {
namespace {

using testing::day;
using testing::outcome;
using testing::StatusFixture;

class TaskBatchFieldWritesTest : public StatusFixture {};

// Dating tasks a, b and c hands out Today keys that rise in the order the ids were given. A dated
// Inbox task leaves the Inbox, so its home becomes none. There are three changes because every row
// really changed.
TEST_F(TaskBatchFieldWritesTest, TodayGivesIncreasingKeysInIdOrderAndTakesTasksOutOfTheInbox) {
  for (const char* id : {"a", "b", "c"}) {
    auto task = taskRow(id);
    task.homeType = TaskHomeType::inbox;
    addTask(task);
  }
  const auto receipt = repository.updateTasksWhen({{"a", "b", "c"}, TaskWhenDate{day(2026, 1, 5)}});
  ASSERT_EQ(outcome(receipt), "ok");
  EXPECT_EQ(receipt->changes.size(), 3u);
  EXPECT_LT(*row("a").todaySortKey, *row("b").todaySortKey);
  EXPECT_LT(*row("b").todaySortKey, *row("c").todaySortKey);
  EXPECT_EQ(row("a").homeType, TaskHomeType::none);

  // Anytime keeps an Inbox task in the Inbox; a later day or Someday drops the Today key.
  addTask(taskRow("inbox"));
  // The raw update puts the row in the Inbox after addTask, so the Anytime request below can be
  // seen keeping it there.
  db.execute("UPDATE tasks SET home_type = 'inbox' WHERE id = 'inbox'");
  // Each request in one call carries its own When: none for the Inbox task, Someday for a, and the
  // 9th for b. Both Someday and a day after today remove the Today key.
  ASSERT_EQ(outcome(repository.updateTasksWhenRequests({{{"inbox"}, std::nullopt}, {{"a"}, TaskWhenSomeday{}},
                                                         {{"b"}, TaskWhenDate{day(2026, 1, 9)}}})),
            "ok");
  EXPECT_EQ(row("inbox").homeType, TaskHomeType::inbox);
  EXPECT_EQ(row("a").todaySortKey, std::nullopt);
  EXPECT_EQ(row("b").todaySortKey, std::nullopt);
}

// Redating a repeat moves its occurrence day along with its When. It also resets the reminder to
// the rule's 9-hour time, giving "09:00:00" over the 07:15 written below, while the plain task
// keeps its own reminder. Someday then clears both reminders but leaves the repeat's occurrence on
// the 8th.
TEST_F(TaskBatchFieldWritesTest, ARedatedRepeatMovesItsOccurrenceAndResetsItsReminder) {
  auto rule = testing::fixedRule(TaskRecurrenceFrequency::daily, day(2026, 1, 5));
  rule.reminderTime = std::chrono::hours{9};
  addRule("r", rule);
  addRepeatingTask("repeat", "r", day(2026, 1, 5));
  addTask(datedRow("plain", day(2026, 1, 5), "07:15:00"));
  // Every row gets a 07:15 reminder, so the repeat starts out different from its rule and the
  // reset can be seen.
  db.execute("UPDATE tasks SET reminder_time = '07:15:00'");

  ASSERT_EQ(outcome(repository.updateTasksWhen({{"repeat", "plain"}, TaskWhenDate{day(2026, 1, 8)}})), "ok");
  EXPECT_EQ(row("repeat").recurrenceInstanceOn, "2026-01-08");
  EXPECT_EQ(row("repeat").reminderTime, "09:00:00");
  EXPECT_EQ(row("plain").reminderTime, "07:15:00");
  EXPECT_EQ(row("plain").recurrenceInstanceOn, std::nullopt);

  ASSERT_EQ(outcome(repository.updateTasksWhen({{"repeat", "plain"}, TaskWhenSomeday{}})), "ok");
  EXPECT_EQ(row("repeat").reminderTime, std::nullopt);
  EXPECT_EQ(row("repeat").recurrenceInstanceOn, "2026-01-08");
  EXPECT_EQ(row("plain").reminderTime, std::nullopt);
}

// Dated back onto a handled day, the task could never be completed again.
TEST_F(TaskBatchFieldWritesTest, ARepeatCannotBeRedatedOntoADayAlreadyHandled) {
  // Completing the daily repeat dated on the 4th advances it to the 5th, which marks the 4th as
  // handled.
  addRule("r", testing::fixedRule(TaskRecurrenceFrequency::daily, day(2026, 1, 4)));
  addRepeatingTask("repeat", "r", day(2026, 1, 4));
  addTask(taskRow("plain"));
  ASSERT_EQ(outcome(repository.completeTasks({"repeat"})), "ok");
  ASSERT_EQ(row("repeat").recurrenceInstanceOn, "2026-01-05");

  // Although "plain" is listed first and is valid, the failure for "repeat" refuses the whole
  // call, so neither row is written.
  EXPECT_EQ(outcome(repository.updateTasksWhen({{"plain", "repeat"}, TaskWhenDate{day(2026, 1, 4)}})),
            "TaskValidationFailure: Recurring Task was already handled on 2026-01-04; choose another day.");
  EXPECT_EQ(row("repeat").whenOn, "2026-01-05");
  EXPECT_EQ(row("plain").whenOn, std::nullopt);
  // Any other day is fine, and the task can be completed there.
  ASSERT_EQ(outcome(repository.updateTasksWhen({{"repeat"}, TaskWhenDate{day(2026, 1, 3)}})), "ok");
  EXPECT_EQ(outcome(repository.completeTasks({"repeat"})), "ok");
}

// Each case fails on validation or on lookup. Row a keeps the fixture's original updatedAt stamp,
// which shows that no case wrote anything.
TEST_F(TaskBatchFieldWritesTest, ValidationRefusesTheWholeCallBeforeWriting) {
  addTask(taskRow("a"));
  struct Case {
    std::function<Result<TaskFieldsReceipt, TaskFailure>()> write;
    std::string failure;
  };
  const std::vector<Case> cases{
      {[&] {
         // A request that leaves the deadline unchanged is refused, even when a valid request for
         // the same task comes before it.
         return repository.updateTasksDeadlineRequests(
             {{{"a"}, TaskFieldSet<CalendarDay>{day(2026, 2, 1)}}, {{"a"}, TaskFieldUnchanged{}}});
       },
       "TaskValidationFailure: Deadline updates must set or clear a value."},
      {[&] { return repository.updateTasksTagsRequests({{{"a"}, {"Work", " "}}}); },
       "TaskValidationFailure: Tag name cannot be blank."},
      {[&] { return repository.updateTasksWhen({{}, std::nullopt}); },
       "TaskValidationFailure: At least one Task id is required."},
      {[&] { return repository.updateTasksDeadline({{"a", "missing"}, TaskFieldClear{}}); },
       "TaskNotFoundFailure: task missing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.write()), c.failure);
    EXPECT_EQ(row("a").updatedAt, "2026-01-01T00:00:00.000Z");
  }
  // An empty list of requests is not an error; it returns an empty receipt.
  EXPECT_TRUE(repository.updateTasksTagsRequests({}).value().isEmpty());
}

// "Work" and "work" become one tag, and the named set replaces a's old tag. b's later empty
// request wins over the first one, so b ends with no tags and gives no change.
TEST_F(TaskBatchFieldWritesTest, TagsBecomeExactlyTheNamedOnesAndTheLastRequestWins) {
  addTask(taskRow("a"));
  addTask(taskRow("b"));
  addTag("old", "Old");
  linkTag("a", "old");
  const auto receipt = repository.updateTasksTagsRequests({{{"a", "b"}, {"Work", "work", "Home"}}, {{"b"}, {}}});
  ASSERT_EQ(outcome(receipt), "ok");
  auto tags = repository.readTaskById("a").value()->tags;
  std::sort(tags.begin(), tags.end());
  EXPECT_EQ(tags, (std::vector<std::string>{"Home", "Work"}));
  EXPECT_TRUE(repository.readTaskById("b").value()->tags.empty());
  ASSERT_EQ(receipt->changes.size(), 1u);  // b ended where it began
  EXPECT_EQ(receipt->changes[0].before.tags, std::vector<std::string>{"old"});

  // Two deadline requests for one task: one change from the first before to the last after.
  const auto deadlines = repository.updateTasksDeadlineRequests(
      {{{"a"}, TaskFieldSet<CalendarDay>{day(2026, 2, 1)}}, {{"a"}, TaskFieldSet<CalendarDay>{day(2026, 3, 1)}}});
  // The two deadline requests for a fold into one change: before is the original empty deadline,
  // and after is the 1st of March from the last request.
  ASSERT_EQ(outcome(deadlines), "ok");
  ASSERT_EQ(deadlines->changes.size(), 1u);
  EXPECT_EQ(deadlines->changes[0].before.deadlineOn, std::nullopt);
  EXPECT_EQ(deadlines->changes[0].after.deadlineOn, "2026-03-01");
}

// The same two writes run over 3 tasks and then over 30. Equal counts show the cost does not grow
// with the batch.
TEST_F(TaskBatchFieldWritesTest, ManyTasksCostAFixedNumberOfStatements) {
  auto statementsFor = [&](int count) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
      // The ids carry the count, so rows from the two runs in this one test never collide.
      const std::string id = "n" + std::to_string(count) + "-" + std::to_string(i);
      addTask(taskRow(id));
      ids.push_back(id);
    }
    // The counter starts after the rows are added, so it counts only the two writes.
    testing::StatementCounter counter(db);
    EXPECT_EQ(outcome(repository.updateTasksDeadline({ids, TaskFieldSet<CalendarDay>{day(2026, 2, 1)}})), "ok");
    EXPECT_EQ(outcome(repository.updateTasksTagsRequests({{ids, {}}})), "ok");
    return counter.statements();
  };
  EXPECT_EQ(statementsFor(3), statementsFor(30));
}

}  // namespace
}  // namespace velmo
