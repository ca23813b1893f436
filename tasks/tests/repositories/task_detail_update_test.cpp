/*
 * Tests updateTaskDetails, which applies one task's edits in one call and returns one receipt.
 * Those edits cover When, reminder, recurrence, destination, title, notes, deadline, tags and
 * checklist. request() builds a request that changes nothing because it carries the current title,
 * and save() moves the clock one second first so writes show in updatedAt. The tests check how a
 * When sets the home and Today key, when reminders are allowed, rewriting and clearing the rule
 * with its undo, and destination checks. They also check that any failure leaves the row
 * unchanged.
 */
#include <gtest/gtest.h>

#include "../domain/recurrence_rule_builders.h"
#include "status_fixture.h"

namespace velmo {
namespace {

using testing::day;
using testing::outcome;
using testing::StatusFixture;

class TaskDetailUpdateTest : public StatusFixture {
 protected:
  // A request that changes nothing but may be given changes.
  TaskDetailUpdateRequest request(const std::string& id) { return {.taskId = id, .title = row(id).title}; }

  // The one-second step makes each save's updatedAt distinct from the previous stamp.
  Result<TaskFieldsReceipt, TaskFailure> save(const TaskDetailUpdateRequest& r) {
    clock.advance(std::chrono::seconds{1});
    return repository.updateTaskDetails(r);
  }

  // The title equals the id. projectId is set only for project homes.
  void addHomed(const std::string& id, TaskHomeType home, std::optional<std::string> projectId = std::nullopt) {
    auto task = taskRow(id, id);
    task.homeType = home;
    task.projectId = projectId;
    addTask(task);
  }
};

// An Inbox task dated today leaves the Inbox and gets a Today key. Someday also leaves the Inbox
// but gets no key, and no When keeps the task in the Inbox. A project task stays in its project;
// the 4th, before today, gets a key, while the 9th does not.
TEST_F(TaskDetailUpdateTest, AWhenDecidesHomeTodayKeyAndReminder) {
  struct Case {
    TaskHomeType home;
    OptionalTaskWhen when;
    TaskHomeType homeAfter;
    bool todayKey;
  };
  addProject("p");
  const std::vector<Case> cases{
      {TaskHomeType::inbox, TaskWhenDate{day(2026, 1, 5)}, TaskHomeType::none, true},
      {TaskHomeType::inbox, TaskWhenSomeday{}, TaskHomeType::none, false},
      {TaskHomeType::inbox, std::nullopt, TaskHomeType::inbox, false},
      {TaskHomeType::project, TaskWhenDate{day(2026, 1, 4)}, TaskHomeType::project, true},
      {TaskHomeType::project, TaskWhenDate{day(2026, 1, 9)}, TaskHomeType::project, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "t" + std::to_string(++n);
    addHomed(id, c.home, c.home == TaskHomeType::project ? std::optional<std::string>("p") : std::nullopt);
    auto r = request(id);
    r.when = taskFieldPatchOf(c.when);
    ASSERT_EQ(outcome(save(r)), "ok") << id;
    EXPECT_EQ(row(id).homeType, c.homeAfter) << id;
    EXPECT_EQ(row(id).todaySortKey.has_value(), c.todayKey) << id;
    if (c.home == TaskHomeType::project) {
      EXPECT_EQ(row(id).projectId, "p") << id;
    }
  }
}

// A save that changes nothing returns an empty receipt but still stamps updatedAt. Setting the
// same day again gives one change whose only difference is a fresh todaySortKey.
TEST_F(TaskDetailUpdateTest, SavingTheSameDayAgainStillGivesAFreshTodayKey) {
  addTask(datedRow("t", day(2026, 1, 5)));
  const auto unchanged = save(request("t"));
  ASSERT_EQ(outcome(unchanged), "ok");
  EXPECT_TRUE(unchanged->isEmpty());
  EXPECT_EQ(row("t").updatedAt, nowText());

  auto r = request("t");
  r.when = TaskFieldSet<TaskWhenValue>{TaskWhenDate{day(2026, 1, 5)}};
  const auto receipt = save(r);
  ASSERT_EQ(outcome(receipt), "ok");
  ASSERT_EQ(receipt->changes.size(), 1u);
  EXPECT_EQ(receipt->changes[0].before.differencesTo(receipt->changes[0].after),
            std::vector<TaskUndoField>{TaskUndoField::todaySortKey});
}

TEST_F(TaskDetailUpdateTest, AReminderNeedsADatedWhen) {
  addTask(datedRow("dated", day(2026, 1, 8), "09:00:00"));
  // Clearing the When also clears its reminder.
  auto cleared = request("dated");
  cleared.when = TaskFieldClear{};
  ASSERT_EQ(outcome(save(cleared)), "ok");
  EXPECT_EQ(row("dated").reminderTime, std::nullopt);

  addTask(taskRow("undated", "Undated"));
  auto reminder = request("undated");
  // The reminder on an undated task is refused, and the rename in the same request is not saved.
  reminder.title = "Renamed";
  reminder.reminderTime = TaskFieldSet<TaskReminderTimeOfDay>{std::chrono::hours{9}};
  EXPECT_EQ(outcome(save(reminder)), "TaskValidationFailure: A Reminder needs a dated When.");
  EXPECT_EQ(row("undated").title, "Undated");
}

// The task's own rule r is rewritten in place to weekly, so there is still one rule row. The task
// moves to the rule's start on the 12th and keeps the evening slot. It takes the rule's 08:00
// reminder and leaves the Inbox because it is now dated.
TEST_F(TaskDetailUpdateTest, SettingARuleRewritesTheTasksOwnRuleAndMovesItToTheStart) {
  addRule("r", testing::fixedRule(TaskRecurrenceFrequency::daily, day(2026, 1, 5)));
  addRepeatingTask("t", "r", day(2026, 1, 5));
  db.execute("UPDATE tasks SET when_slot = 'evening', home_type = 'inbox'");
  auto weekly = testing::weeklyOn({1}, day(2026, 1, 12));
  weekly.reminderTime = std::chrono::hours{8};
  auto r = request("t");
  r.recurrence = TaskFieldSet<TaskRecurrenceRule>{weekly};
  ASSERT_EQ(outcome(save(r)), "ok");

  const TaskRow saved = row("t");
  EXPECT_EQ(saved.recurrenceRuleId, "r");
  EXPECT_EQ(db.recurrenceRules().select().size(), 1u);
  EXPECT_EQ(ruleRow("r").frequency, TaskRecurrenceFrequency::weekly);
  EXPECT_EQ(saved.whenOn, "2026-01-12");
  EXPECT_EQ(saved.whenSlot, TaskWhenSlot::evening);
  EXPECT_EQ(saved.recurrenceInstanceOn, "2026-01-12");
  EXPECT_EQ(saved.reminderTime, "08:00:00");
  EXPECT_EQ(saved.homeType, TaskHomeType::none);

  // A start day already handled would leave a task that can never be completed.
  addOccurrence("r", "t", day(2026, 1, 19));
  // The new start on the 19th is already handled, so the save is refused and the task stays on the
  // 12th.
  weekly.startOn = day(2026, 1, 19);
  r.recurrence = TaskFieldSet<TaskRecurrenceRule>{weekly};
  EXPECT_EQ(outcome(save(r)), "TaskValidationFailure: Recurring Task was already handled on 2026-01-19; choose another day.");
  EXPECT_EQ(row("t").whenOn, "2026-01-12");
}

// Clearing the repeat detaches rule r and clears the occurrence and reminder but keeps the date;
// the rule row stays, marked inactive. Passing the same receipt to restoreTaskFields reattaches
// the rule and makes it active again.
TEST_F(TaskDetailUpdateTest, ClearingTheRepeatKeepsTheRuleRowSwitchedOff) {
  addRule("r", testing::fixedRule(TaskRecurrenceFrequency::daily, day(2026, 1, 5)));
  addRepeatingTask("t", "r", day(2026, 1, 5));
  db.execute("UPDATE tasks SET reminder_time = '09:00:00'");
  auto r = request("t");
  r.recurrence = TaskFieldClear{};
  const auto receipt = save(r);
  ASSERT_EQ(outcome(receipt), "ok");
  const TaskRow saved = row("t");
  EXPECT_EQ(saved.recurrenceRuleId, std::nullopt);
  EXPECT_EQ(saved.recurrenceInstanceOn, std::nullopt);
  EXPECT_EQ(saved.reminderTime, std::nullopt);
  EXPECT_EQ(saved.whenOn, "2026-01-05");
  EXPECT_FALSE(ruleRow("r").isActive);

  // Its undo brings the rule back, active.
  ASSERT_EQ(outcome(repository.restoreTaskFields(*receipt)), "ok");
  EXPECT_EQ(row("t").recurrenceRuleId, "r");
  EXPECT_TRUE(ruleRow("r").isActive);
}

TEST_F(TaskDetailUpdateTest, ADestinationMustTakeTasksAndRewritesTheHome) {
  addProject("done", ProjectStatus::completed);
  addProject("trashed");
  db.execute("UPDATE projects SET deleted_at = 'd' WHERE id = 'trashed'");
  addProject("p");
  addSection("archived", "p", ProjectSectionStatus::archived);
  addSection("s", "p");
  addTask(taskRow("t", "T"));
  struct Case {
    TaskMovementDestination destination;
    std::string failure;
  };
  // Completed and deleted projects, archived sections and unknown areas are each refused, and the
  // title change in the same request is not saved.
  for (const auto& c : std::vector<Case>{
           {TaskMovementProject{"done"}, "TaskNotFoundFailure: project done"},
           {TaskMovementProject{"trashed"}, "TaskNotFoundFailure: project trashed"},
           {TaskMovementProject{"p", "archived"}, "TaskNotFoundFailure: project section archived"},
           {TaskMovementArea{"nowhere"}, "TaskNotFoundFailure: area nowhere"},
       }) {
    auto r = request("t");
    r.title = "Changed";
    r.destination = c.destination;
    EXPECT_EQ(outcome(save(r)), c.failure);
    EXPECT_EQ(row("t").title, "T");
  }

  auto moved = request("t");
  // Moving to section s sets the project home and the section, and the receipt shows a higher sort
  // key after the move.
  moved.destination = TaskMovementProject{"p", "s"};
  const auto receipt = save(moved);
  ASSERT_EQ(outcome(receipt), "ok");
  EXPECT_EQ(row("t").homeType, TaskHomeType::project);
  EXPECT_EQ(row("t").sectionId, "s");
  EXPECT_TRUE(receipt->changes[0].before.sortKey < receipt->changes[0].after.sortKey);

  // The Inbox destination: home inbox when undated, none when dated.
  db.execute("UPDATE tasks SET today_sort_key = '5'");
  auto inbox = request("t");
  inbox.destination = TaskMovementInbox{};
  ASSERT_EQ(outcome(save(inbox)), "ok");
  EXPECT_EQ(row("t").homeType, TaskHomeType::inbox);
  EXPECT_EQ(row("t").projectId, std::nullopt);
  EXPECT_EQ(row("t").todaySortKey, std::nullopt);
  // The request still names the Inbox, but with a dated When the home becomes none.
  inbox.when = TaskFieldSet<TaskWhenValue>{TaskWhenDate{day(2026, 1, 9)}};
  ASSERT_EQ(outcome(save(inbox)), "ok");
  EXPECT_EQ(row("t").homeType, TaskHomeType::none);
}

TEST_F(TaskDetailUpdateTest, ChildrenAndFieldsLandInOneReceipt) {
  addTask(taskRow("t", "T"));
  auto r = request("t");
  // The title is trimmed, while the notes are stored with their spaces. Field, tag and checklist
  // edits share one change and one checklist change in the same receipt.
  r.title = "  New title ";
  r.notes = TaskFieldSet<std::string>{" notes "};
  r.deadline = TaskFieldSet<CalendarDay>{day(2026, 2, 1)};
  r.tagIds = std::vector<std::string>{"Errand"};
  r.checklist = TaskChecklistSyncRequest{{{std::nullopt, "Step", false}}};
  const auto receipt = save(r);
  ASSERT_EQ(outcome(receipt), "ok");
  ASSERT_EQ(receipt->changes.size(), 1u);
  EXPECT_EQ(receipt->changes[0].after.title, "New title");
  EXPECT_EQ(receipt->changes[0].after.notes, " notes ");
  EXPECT_EQ(receipt->changes[0].after.deadlineOn, "2026-02-01");
  EXPECT_EQ(receipt->changes[0].after.tags.size(), 1u);
  EXPECT_EQ(receipt->checklistChanges.size(), 1u);

  // An unknown task id fails as not found.
  EXPECT_EQ(outcome(repository.updateTaskDetails({.taskId = "missing", .title = "x"})), "TaskNotFoundFailure: task missing");
}

}  // namespace
}  // namespace velmo
