// The list write intents against a real repository behind the storage facade.

#include <gtest/gtest.h>

#include "data_core_fixture.h"
#include "velmo/task_list_shared/controllers/task_list_write_intents.h"

namespace velmo {
namespace {

using namespace velmo::testing;

// Tests TaskListWriteIntents against a real repository from DataCoreFixture, checking the answer
// each intent gives its callback, the undo steps and failures the recorder holds and the toasts
// shown. The intents get the fixture's facade, recorder and toasts, a fixed today and an en_US
// locale. Writes queue on schedulers that settle runs, so every check comes after a settle. Answer
// captures a callback's argument, so an unset value means the callback never ran, and breakStorage
// and mendStorage rename the tasks table so writes fail and later succeed through recorder.retry.
class TaskListWriteIntentsTest : public DataCoreFixture {
 protected:
  // Today and the locale are fixed, so the dates and texts in labels and toast titles are stable.
  TaskListWriteIntents intents{{&facade, &recorder, &toasts, [] { return kToday; }, [] { return std::string("en_US"); }}};

  template <class T>
  struct Answer {
    std::optional<T> value;
    auto callback() {
      // The callback holds this, so each Answer stays a local that outlives the settle that calls
      // it.
      return [this](T v) { value.emplace(std::move(v)); };
    }
  };

  // Puts the database's tasks table out of reach, so writes fail as storage failures.
  void breakStorage() {
    onCore([](LocalDataCore& core) { core.database->execute("ALTER TABLE tasks RENAME TO tasks_away"); return 0; });
  }
  void mendStorage() {
    onCore([](LocalDataCore& core) { core.database->execute("ALTER TABLE tasks_away RENAME TO tasks"); return 0; });
  }
};

TEST_F(TaskListWriteIntentsTest, StatusWritesRecordOneStepEachAndEmptyWritesNone) {
  const auto a = addTask("A");
  Answer<bool> none;
  // An empty id list answers true and records no step.
  intents.completeTasks({}, none.callback());
  settle();
  EXPECT_EQ(none.value, true);
  EXPECT_TRUE(recorder.steps.empty());

  Answer<bool> done;
  // A repeated id counts once and gives one Complete Task step, which is joinable, while the
  // reopen step below is not.
  intents.completeTasks({a, a}, done.callback());
  settle();
  EXPECT_EQ(done.value, true);
  EXPECT_EQ(read(a).status, TaskStatus::completed);
  ASSERT_EQ(recorder.labels(), (std::vector<std::string>{"Complete Task"}));
  EXPECT_TRUE(recorder.steps[0].joinable);

  intents.reopenTasks({a});
  settle();
  EXPECT_EQ(read(a).status, TaskStatus::active);
  EXPECT_FALSE(recorder.steps.back().joinable);

  Answer<bool> refused;
  // A missing id answers false, adds the refusal to failures and leaves the two earlier steps
  // alone.
  intents.cancelTasks({"missing"}, refused.callback());
  settle();
  EXPECT_EQ(refused.value, false);
  EXPECT_EQ(recorder.failures, (std::vector<std::string>{"That Task is no longer available."}));
  EXPECT_EQ(recorder.steps.size(), 2u);
}

TEST_F(TaskListWriteIntentsTest, ASucceededTryAgainIsRecordedThoughTheIntentAnsweredFalse) {
  const auto a = addTask("A");
  // With the table gone the cancel fails as a storage failure: it answers false, records the
  // message and adds no step.
  breakStorage();
  Answer<bool> done;
  intents.cancelTasks({a}, done.callback());
  settle();
  EXPECT_EQ(done.value, false);
  EXPECT_EQ(recorder.failures, (std::vector<std::string>{"Unable to cancel task."}));
  EXPECT_TRUE(recorder.steps.empty());

  mendStorage();
  // The retry goes through the recorder: its success records the step, but the intent's callback,
  // which already answered false, is not called again.
  recorder.retry();
  settle();
  EXPECT_EQ(read(a).status, TaskStatus::canceled);
  EXPECT_EQ(recorder.labels(), (std::vector<std::string>{"Cancel Task"}));
  EXPECT_EQ(done.value, false);
}

TEST_F(TaskListWriteIntentsTest, CompletingOneRepeatingTaskAnnouncesItsNextDay) {
  const auto r = addRepeatingTask("Water plants");
  // The repeated id is one repeating task, so it gets the repeating label and one toast naming its
  // next day, tied by toast id to that step.
  intents.completeTasks({r, r});
  settle();
  ASSERT_EQ(recorder.labels(), (std::vector<std::string>{"Complete Repeating Task"}));
  ASSERT_EQ(toasts.shown.size(), 1u);
  EXPECT_EQ(toasts.shown[0].id, "task-list.repeat-cycle");
  EXPECT_EQ(toasts.shown[0].title, "Water plants moves to Sun 1 Feb");
  EXPECT_EQ(recorder.ties.at("task-list.repeat-cycle"), recorder.steps[0].id);
  toasts.shown[0].action();  // Undo on the toast undoes exactly that step
  EXPECT_TRUE(recorder.steps.empty());
}

TEST_F(TaskListWriteIntentsTest, OnlyTheNewestStillRecordedRepeatingCompletionIsAnnounced) {
  const auto a = addRepeatingTask("A");
  const auto b = addRepeatingTask("B");
  // Both written before either read of the title has ended.
  intents.completeTasks({a});
  intents.completeTasks({b});
  // Both completions record steps, but only the later one, for B, gets a toast.
  settle();
  ASSERT_EQ(toasts.shown.size(), 1u);
  EXPECT_EQ(toasts.shown[0].title.substr(0, 2), "B ");

  const auto c = addRepeatingTask("C");
  intents.completeTasks({c});
  // Running the schedulers by hand stops once the step is recorded, so the undo removes it before
  // the title read ends, and settle then shows no new toast.
  storage.runPending();  // the write
  ui.runPending();       // recorded; the title read is on its way
  recorder.undoById(recorder.steps.back().id);
  settle();
  EXPECT_EQ(toasts.shown.size(), 1u);

  intents.completeTasks({a, b});  // two repeating tasks at once announce nothing
  settle();
  EXPECT_EQ(toasts.shown.size(), 1u);
}

TEST_F(TaskListWriteIntentsTest, SkippingRecordsATitleFreeReportLabelOrShowsTheRefusal) {
  const auto r = addRepeatingTask("Secret plan");
  Answer<std::optional<UndoStepId>> skipped;
  // A skip answers the new step id; the step's label holds the title, and the report label leaves
  // it out.
  intents.skipTaskOccurrence(r, "Secret plan", skipped.callback());
  settle();
  ASSERT_TRUE(skipped.value && *skipped.value);
  EXPECT_EQ(recorder.steps[0].label, "Skip Secret plan");
  EXPECT_EQ(recorder.steps[0].reportLabel, "Skip Task");
  ASSERT_EQ(toasts.shown.size(), 1u);
  EXPECT_EQ(toasts.shown[0].title, "Secret plan moves to Sun 1 Feb");

  const auto plain = addTask("Plain");
  Answer<std::optional<UndoStepId>> refused;
  // A task that does not repeat answers an empty step id, not an unset value, and records the
  // refusal.
  intents.skipTaskOccurrence(plain, "Plain", refused.callback());
  settle();
  ASSERT_TRUE(refused.value);
  EXPECT_FALSE(*refused.value);
  EXPECT_EQ(recorder.failures, (std::vector<std::string>{"Only recurring Tasks have occurrences to skip."}));
}

TEST_F(TaskListWriteIntentsTest, MovesThatChangeNothingAnswerFalseAndRecordNothing) {
  const auto a = addTask("A");
  Answer<bool> noIds;
  intents.moveTasksToDestination(TaskMovementInbox{}, {}, noIds.callback());
  EXPECT_EQ(noIds.value, false);  // at once, without a write

  Answer<bool> already;
  // A newly added task moved to the inbox changes nothing here, so it answers false with no step.
  intents.moveTasksToDestination(TaskMovementInbox{}, {a}, already.callback());
  settle();
  EXPECT_EQ(already.value, false);
  EXPECT_TRUE(recorder.steps.empty());

  Answer<bool> moved;
  intents.moveTasksToDestination(TaskMovementSomeday{}, {a}, moved.callback());
  settle();
  EXPECT_EQ(moved.value, true);
  EXPECT_EQ(recorder.labels(), (std::vector<std::string>{"Move Task"}));
}

TEST_F(TaskListWriteIntentsTest, FieldWritesCarryTheirLabels) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  // One group moving two tasks to today evening is labelled Move to Today; two groups with
  // different whens make one Set When step.
  intents.updateTasksWhen({{{a, b}, TaskWhenDate{kToday, TaskWhenSlot::evening}}});
  settle();
  intents.updateTasksWhen({{{a}, TaskWhenDate{kToday, TaskWhenSlot::morning}}, {{b}, TaskWhenDate{kToday}}});
  settle();
  intents.updateTasksDeadline({{{a}, TaskFieldSet<CalendarDay>{kToday}}});
  settle();
  intents.stopRepeating(a, "A");  // nothing repeats: nothing changes, nothing recorded
  settle();
  EXPECT_EQ(recorder.labels(), (std::vector<std::string>{"Move to Today", "Set When", "Set Deadline"}));
  // The later write, with the morning slot, is the one a keeps.
  EXPECT_EQ(*whenDate(read(a).when), (TaskWhenDate{kToday, TaskWhenSlot::morning}));
}

TEST_F(TaskListWriteIntentsTest, PastesDuplicatesAndDeletesRecordWhatUndoMovesToRecentlyDeleted) {
  Answer<std::optional<TaskList>> pasted;
  // Pasting three titles into Today with the evening slot creates them in order, dated today
  // evening, as one step with three active items.
  intents.pasteTasks({.config = taskListConfigFor(SystemList::today), .titles = {"one", "two", "three"},
                      .slot = TaskWhenSlot::evening},
                     pasted.callback());
  settle();
  ASSERT_TRUE(pasted.value && *pasted.value);
  ASSERT_EQ((**pasted.value).size(), 3u);
  EXPECT_EQ((**pasted.value)[0]->title, "one");
  EXPECT_EQ(*whenDate((**pasted.value)[2]->when), (TaskWhenDate{kToday, TaskWhenSlot::evening}));
  EXPECT_EQ(recorder.labels(), (std::vector<std::string>{"Paste 3 Tasks"}));
  EXPECT_EQ(recorder.activeItems.size(), 3u);

  Answer<std::optional<TaskList>> notCreatable;
  // Upcoming cannot create tasks, so the paste answers an empty list rather than no value and
  // records no new step.
  intents.pasteTasks({.config = taskListConfigFor(SystemList::upcoming), .titles = {"x"}}, notCreatable.callback());
  settle();
  ASSERT_TRUE(notCreatable.value && *notCreatable.value);
  EXPECT_TRUE((**notCreatable.value).empty());
  EXPECT_EQ(recorder.steps.size(), 1u);

  Answer<std::optional<Task>> copy;
  intents.duplicateTask((**pasted.value)[0]->id, copy.callback());
  settle();
  ASSERT_TRUE(copy.value && *copy.value);
  EXPECT_EQ((**copy.value).title, "one");
  EXPECT_EQ(recorder.labels().back(), "Duplicate Task");

  Answer<std::optional<UndoStepId>> deleted;
  // After the delete the copy is gone, so duplicating it answers an empty task and records the
  // not-available failure.
  intents.deleteTasks({(**copy.value).id}, deleted.callback());
  settle();
  EXPECT_TRUE(deleted.value && *deleted.value);
  Answer<std::optional<Task>> gone;
  intents.duplicateTask((**copy.value).id, gone.callback());
  settle();
  ASSERT_TRUE(gone.value);
  EXPECT_FALSE(*gone.value);
  EXPECT_EQ(recorder.failures.back(), "That Task is no longer available.");
}

TEST_F(TaskListWriteIntentsTest, ADeleteThatSucceedsOnTryAgainStillGetsItsStep) {
  const auto a = addTask("A");
  Answer<std::optional<UndoStepId>> none;
  // Deleting nothing answers an empty step id.
  intents.deleteTasks({}, none.callback());
  settle();
  ASSERT_TRUE(none.value);
  EXPECT_FALSE(*none.value);

  breakStorage();
  Answer<std::optional<UndoStepId>> first;
  Answer<UndoStepId> retried;
  // The third callback gets the step id when a retry later succeeds, since the first answer was
  // already empty.
  intents.deleteTasks({a}, first.callback(), retried.callback());
  settle();
  ASSERT_TRUE(first.value);
  EXPECT_FALSE(*first.value);
  mendStorage();
  recorder.retry();
  settle();
  ASSERT_TRUE(retried.value);
  EXPECT_TRUE(recorder.hasUndoStep(*retried.value));
}

TEST(RepeatCycleToastTitleTest, EndedSeriesAndUnreadableDays) {
  TaskCycleReceipt cycle;
  // A receipt with no after task values gives no title.
  EXPECT_EQ(repeatCycleToastTitle(cycle, "en_US", "T"), std::nullopt);
  cycle.after.taskValues = TaskCycleTaskValues{.status = TaskStatus::active, .recurrenceInstanceOn = "2026-05-05",
                                               .recurrenceRuleId = "rule"};
  EXPECT_EQ(repeatCycleToastTitle(cycle, "en_US", "T"), "T moves to Tue 5 May");
  // The C locale gives the same text as en_US.
  EXPECT_EQ(repeatCycleToastTitle(cycle, "C", "T"), "T moves to Tue 5 May");
  cycle.after.taskValues->recurrenceInstanceOn = "2026-02-30";
  // 30 February is not a real day, so no title is given.
  EXPECT_EQ(repeatCycleToastTitle(cycle, "en_US", "T"), std::nullopt);
  cycle.after.taskValues->recurrenceRuleId.reset();
  // Without a rule id the series has ended, and the title says so instead of naming a day.
  EXPECT_EQ(repeatCycleToastTitle(cycle, "en_US", "T"), "T is done repeating");
}

}  // namespace
}  // namespace velmo
