// The list controllers over a real data core: their states, reorders and
// Upcoming's rescheduling.

#include <gtest/gtest.h>

#include "data_core_fixture.h"
#include "task_list_fixtures.h"
#include "velmo/system_lists/system_list_controller.h"
#include "velmo/system_lists/tomorrow_review.h"
#include "velmo/system_lists/upcoming_controller.h"
#include "velmo/task_list_shared/models/task_list/task_reorder_events.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

using namespace velmo::testing;

// The day after the fixture's today. The Tomorrow tests plan tasks for it.
const CalendarDay kTomorrow = plusDays(kToday, 1);

class ListControllersTest : public DataCoreFixture {
 protected:
  // Settles before returning so the first stream delivery has arrived and state() is ready. The
  // locale getter always answers "en_US".
  std::unique_ptr<SystemListController> controllerOf(SystemList list, SystemListInputs inputs = {.today = kToday}) {
    auto controller = std::make_unique<SystemListController>(
        SystemListController::Services{&facade, &recorder, &toasts, [] { return std::string("en_US"); }}, list,
        std::move(inputs));
    settle();
    return controller;
  }

  // Adds a task and then moves its When to Someday in a separate core call, so it belongs to the
  // Someday list.
  std::string addSomeday(const std::string& title) {
    const auto id = addTask(title);
    onCore([id](LocalDataCore& core) {
      return core.tasks->updateTasksWhen(TaskWhenUpdateRequest{{id}, TaskWhenSomeday{}}).has_value();
    });
    return id;
  }

  // Dereferences readyOf without a check, so it may only be called once the controller is ready.
  Ids idsIn(const SystemListController& controller) { return idsOf(readyOf(controller.state())->tasks); }
};

// The evening task sits in the evening section and the today section starts empty. The plain task
// then appears in the same controller without it being rebuilt.
TEST_F(ListControllersTest, TodayShowsItsTimesOfDayAndFollowsWrites) {
  const auto evening = addTask("evening", TaskWhenDate{kToday, TaskWhenSlot::evening});
  auto today = controllerOf(SystemList::today);
  ASSERT_TRUE(readyOf(today->state()));
  EXPECT_EQ(layoutOf(today->state()), (Layout{{"today", {}}, {"this-evening", {evening}}}));

  const auto plain = addTask("plain", TaskWhenDate{kToday});
  EXPECT_EQ(layoutOf(today->state()), (Layout{{"today", {plain}}, {"this-evening", {evening}}}));

  // Without the evening preferred, the evening task moves to the day's section.
  today->setInputs({.today = kToday, .slots = {}});
  // With no slots preferred, only one section is left.
  EXPECT_EQ(layoutOf(today->state()).size(), 1u);
}

// The filter shows only "kept", yet the base count stays 2 and the base ids hold both tasks.
TEST_F(ListControllersTest, AFilterKeepsTheBaseCountAndIds) {
  const auto kept = addSomeday("kept");
  const auto hidden = addSomeday("hidden");
  auto someday = controllerOf(SystemList::someday,
                              {.today = kToday, .filter = [&](const Task& t) { return t.id == kept; }});
  const auto* ready = readyOf(someday->state());
  ASSERT_TRUE(ready);
  EXPECT_EQ(idsOf(ready->tasks), (Ids{kept}));
  EXPECT_EQ(ready->baseTaskCount, 2u);
  EXPECT_EQ(*ready->baseTaskIds, (std::set<std::string>{kept, hidden}));
}

// Trace with before [p, q, r]. The first event moves r to index 0, giving [r, p, q]. The second is
// built on that preview and moves p to index 2, giving [r, q, p]. Each is recorded as its own
// "Reorder Tasks" step.
TEST_F(ListControllersTest, QuickSomedayReordersAreWrittenInOrderEachOnTheListTheOneBeforeLeft) {
  const auto a = addSomeday("a");
  const auto b = addSomeday("b");
  const auto c = addSomeday("c");
  auto someday = controllerOf(SystemList::someday);
  const auto shown = *readyOf(someday->state());
  const auto before = idsOf(shown.tasks);
  ASSERT_EQ(before.size(), 3u);

  // The second is made on the list the first shows; neither waits for the other.
  const TaskReorderEvent first{{before[2]}, 0, std::nullopt, std::nullopt};
  // The preview stands in for the list the first reorder will produce, before its write lands.
  const auto afterFirst = applyTaskReorderPreview(first, shown);
  const TaskReorderEvent second{{before[0]}, 2, std::nullopt, std::nullopt};
  std::vector<bool> answers;
  someday->applyReorder(first, shown, [&](bool ok) { answers.push_back(ok); });
  someday->applyReorder(second, afterFirst, [&](bool ok) { answers.push_back(ok); });
  settle();
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  EXPECT_EQ(idsIn(*someday), (Ids{before[2], before[1], before[0]}));
  EXPECT_EQ(recorder.labels(), (std::vector<std::string>{"Reorder Tasks", "Reorder Tasks"}));
  (void)a, (void)b, (void)c;
}

// finishedSince is set to the default Instant, so the completed task appears in completedTasks
// rather than in the open tasks.
TEST_F(ListControllersTest, TheInboxOrdersOnlyItsOpenTasks) {
  const auto done = addTask("done");
  const auto x = addTask("x");
  const auto y = addTask("y");
  onCore([done](LocalDataCore& core) { return core.tasks->completeTasks({done}).has_value(); });
  auto inbox = controllerOf(SystemList::inbox, {.today = kToday, .finishedSince = Instant{}});
  const auto shown = *readyOf(inbox->state());
  ASSERT_EQ(idsOf(shown.completedTasks), (Ids{done}));
  const auto open = idsOf(shown.tasks);
  std::optional<bool> written;
  // With open [first, last], moving the last to index 0 gives [last, first]. Only that one task
  // gets a new key.
  inbox->applyReorder({{open.back()}, 0, std::nullopt, std::nullopt}, std::nullopt, [&](bool ok) { written = ok; });
  settle();
  EXPECT_EQ(written, true);
  EXPECT_EQ(idsIn(*inbox), (Ids{open.back(), open.front()}));
  EXPECT_EQ(recorder.fieldReceipts.back().changes.size(), 1u) << "the finished task is not re-keyed";
  (void)x, (void)y;
}

// Five refusals: moving into the due section, moving from the review section, an id not in the
// list, a view that blocks reordering, and the Deadlines list. Each answers false and none records
// a step.
TEST_F(ListControllersTest, TomorrowRefusesTheReviewAndListsWithoutManualOrderRefuseAll) {
  const auto evening = addTask("evening", TaskWhenDate{kTomorrow, TaskWhenSlot::evening});
  auto tomorrow = controllerOf(SystemList::tomorrow);
  std::vector<bool> answers;
  const auto record = [&](bool ok) { answers.push_back(ok); };
  tomorrow->applyReorder({{evening}, 0, "tomorrow-evening", "due-tomorrow"}, std::nullopt, record);
  tomorrow->applyReorder({{"reviewed"}, 0, "still-open-today", "tomorrow"}, std::nullopt, record);
  tomorrow->applyReorder({{"not-here"}, 0, "tomorrow", "tomorrow"}, std::nullopt, record);
  auto blocked = controllerOf(SystemList::today, {.today = kToday, .viewBlocksReorder = true});
  blocked->applyReorder({{evening}, 0, "today", "today"}, std::nullopt, record);
  auto deadlines = controllerOf(SystemList::deadlines);
  deadlines->applyReorder({{evening}, 0, std::nullopt, std::nullopt}, std::nullopt, record);
  settle();
  EXPECT_EQ(answers, (std::vector<bool>(5, false)));
  EXPECT_TRUE(recorder.steps.empty());
}

TEST_F(ListControllersTest, TomorrowsReviewComesFromItsOwnStreams) {
  // The task is moved to Anytime and then planned for yesterday, in two separate core calls.
  const auto stillOpen = addTask("still open", TaskWhenDate{plusDays(kToday, -1)});
  onCore([stillOpen](LocalDataCore& core) {
    return core.tasks->moveTasksToDestination(TaskMovementAnytime{}, {stillOpen}).has_value();
  });
  onCore([stillOpen](LocalDataCore& core) {
    return core.tasks->updateTasksWhen(TaskWhenUpdateRequest{{stillOpen}, TaskWhenDate{plusDays(kToday, -1)}})
        .has_value();
  });
  auto tomorrow = controllerOf(SystemList::tomorrow);
  // The review opens its own streams from the facade. It is built here and settled with the
  // controller.
  TomorrowReview review(facade, kToday, {});
  settle();
  const auto sections = review.sections(tomorrow->state(), {}, false);
  EXPECT_EQ(sections.stillOpenTodayCount, 1u);
  EXPECT_EQ(sections.reviewTaskIds, (std::set<std::string>{stillOpen}));
}

// Only the ready path is checked: a retry there queues no storage work.
TEST_F(ListControllersTest, ErrorsRetryOnlyWhileTheyStand) {
  auto today = controllerOf(SystemList::today);
  ASSERT_TRUE(readyOf(today->state()));
  today->retry();  // ready: nothing happens, no reload
  EXPECT_FALSE(storage.hasPendingWork());
}

class UpcomingControllerTest : public DataCoreFixture {
 protected:
  // firstWeekday 1 makes weeks start on Monday. Settling here gives every test a ready agenda.
  UpcomingControllerTest() {
    controller = std::make_unique<UpcomingController>(UpcomingController::Services{&facade, &recorder, &toasts, &ui},
                                                      UpcomingInputs{.today = kToday, .firstWeekday = 1});
    settle();
  }

  // Returns nullopt if done was never called once the write settled.
  std::optional<bool> reschedule(std::vector<std::string> ids, CalendarDay day) {
    std::optional<bool> answer;
    controller->rescheduleTasks(std::move(ids), day, [&](bool changed) { answer = changed; });
    settle();
    return answer;
  }

  std::unique_ptr<UpcomingController> controller;
};

// Steps: a task already planned for the day gives false and records nothing. The same day plus an
// evening task changes only the evening one. Today and a later day give two differently labelled
// steps. An empty list and an unknown id both give false, and only the unknown id records a
// failure.
TEST_F(UpcomingControllerTest, ReschedulingWritesOnlyWhatChangesAsOneLabelledStep) {
  const auto inTwo = addTask("in two", TaskWhenDate{plusDays(kToday, 2)});
  const auto evening = addTask("evening", TaskWhenDate{plusDays(kToday, 2), TaskWhenSlot::evening});
  EXPECT_EQ(reschedule({inTwo}, plusDays(kToday, 2)), false);
  EXPECT_TRUE(recorder.steps.empty());

  EXPECT_EQ(reschedule({inTwo, evening}, plusDays(kToday, 2)), true);
  EXPECT_EQ(recorder.fieldReceipts.back().changes.size(), 1u);
  EXPECT_EQ(read(evening).when, OptionalTaskWhen(TaskWhenDate{plusDays(kToday, 2)}));

  EXPECT_EQ(reschedule({inTwo}, kToday), true);
  EXPECT_EQ(reschedule({inTwo}, plusDays(kToday, 5)), true);
  EXPECT_EQ(recorder.labels(), (std::vector<std::string>{"Set When", "Move to Today", "Set When"}));

  EXPECT_EQ(reschedule({}, kToday), false);
  EXPECT_EQ(reschedule({"ghost"}, kToday), false);
  EXPECT_EQ(recorder.failures, (std::vector<std::string>{"That Task is no longer available."}));
}

// The map pages in steps of two weeks. After showNextWeeks, the map starts 14 days after the
// Monday of today's week.
TEST_F(UpcomingControllerTest, TheAgendaFollowsTheListAndTheMapPagesInTwoWeekSteps) {
  const auto soon = addTask("soon", TaskWhenDate{plusDays(kToday, 1)});
  const auto* ready = readyOf(controller->agenda().state);
  ASSERT_TRUE(ready);
  EXPECT_EQ(idsOf(ready->sections.front().tasks), (Ids{soon}));
  EXPECT_EQ(controller->showPreviousWeeks(), 0);
  EXPECT_EQ(controller->showNextWeeks(), 2);
  EXPECT_EQ(controller->agenda().weekMap->days.front().date, plusDays(weekStartOf(kToday, 1), 14));
  EXPECT_EQ(controller->showThisWeek(), 0);
}

TEST_F(UpcomingControllerTest, AMapClickSwitchesToByDayScrollsAndFlashesTheLatestClickOnly) {
  addTask("soon", TaskWhenDate{plusDays(kToday, 1)});
  addTask("later", TaskWhenDate{plusDays(kToday, 2)});
  // Leaves by-day mode first, so the switch back to by-day made by the click can be seen.
  controller->selectMode(UpcomingMode::byProject);
  const auto days = controller->agenda().weekMap->days;
  const auto dayOf = [&](CalendarDay d) { return *std::ranges::find(days, d, &UpcomingMapDay::date); };

  EXPECT_FALSE(controller->openMapDay(dayOf(kToday))) << "today leads nowhere";
  ASSERT_TRUE(controller->openMapDay(dayOf(plusDays(kToday, 1))));
  EXPECT_EQ(controller->agenda().mode, UpcomingMode::byDay);
  EXPECT_EQ(controller->selectedDay(), plusDays(kToday, 1));

  // Together with the waits below, this pins the flash length. It still shows 1000 ms after the
  // second click and is gone by 1600 ms.
  ui.advanceBy(std::chrono::milliseconds{1000});
  ASSERT_TRUE(controller->openMapDay(dayOf(plusDays(kToday, 2))));
  EXPECT_EQ(controller->scrollRequest()->sectionId, "day:" + formatDateOnly(plusDays(kToday, 2)));
  EXPECT_EQ(controller->scrollRequest()->serial, 2u);
  ui.advanceBy(std::chrono::milliseconds{1000});
  EXPECT_EQ(controller->flashingSectionId(), controller->scrollRequest()->sectionId) << "the first flash's timer is gone";
  ui.advanceBy(std::chrono::milliseconds{600});
  EXPECT_EQ(controller->flashingSectionId(), std::nullopt);
}

TEST_F(UpcomingControllerTest, ADropOnTheMapPlansForTheDayTheTargetWasBuiltFor) {
  const auto task = addTask("task", TaskWhenDate{plusDays(kToday, 1)});
  // The last day of the map is the drop target. The task's When must become exactly that date.
  const auto target = controller->agenda().weekMap->days.back();
  std::optional<bool> moved;
  controller->dropOnMapDay({task}, target, [&](bool ok) { moved = ok; });
  settle();
  EXPECT_EQ(moved, true);
  EXPECT_EQ(read(task).when, OptionalTaskWhen(TaskWhenDate{target.date}));
}

}  // namespace
}  // namespace velmo
