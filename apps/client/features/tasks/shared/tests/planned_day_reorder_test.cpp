// Today's and Tomorrow's reorders, queued and written with their Whens.

#include <gtest/gtest.h>

#include "data_core_fixture.h"
#include "task_list_fixtures.h"
#include "velmo/task_list_shared/controllers/planned_day_reorder.h"
#include "velmo/task_list_shared/mappers/task_list_mappers.h"

namespace velmo {
namespace {

using namespace velmo::testing;
using std::chrono::year;

TEST(PlannedDayReorderWhenTest, OnlyMovesIntoAnotherSectionPlanTheTasks) {
  const std::map<std::string, TaskWhenSlot> slots{{"tomorrow-evening", TaskWhenSlot::evening}};
  const CalendarDay lastOfMonth = year{2026} / 1 / 31;
  const TaskWhenDate eveningOfFirst{year{2026} / 2 / 1, TaskWhenSlot::evening};
  // Each case pairs a reorder event (task ids, index, source section, target section) with the
  // Whens it should set per task.
  struct Case {
    TaskReorderEvent event;
    std::map<std::string, OptionalTaskWhen> whens;
  };
  // A move within one section or with no target plans nothing; moving into the evening section
  // gives each moved task an evening When on 1 February, the day after lastOfMonth; moving into
  // "tomorrow", which is not in slots, gives the day slot.
  const std::vector<Case> cases{
      {{{"a"}, 0, "tomorrow-evening", "tomorrow-evening"}, {}},
      {{{"a"}, 0, "tomorrow", std::nullopt}, {}},
      {{{"a", "b"}, 0, "tomorrow", "tomorrow-evening"}, {{"a", eveningOfFirst}, {"b", eveningOfFirst}}},
      {{{"a"}, 0, "tomorrow-evening", "tomorrow"}, {{"a", TaskWhenDate{year{2026} / 2 / 1, TaskWhenSlot::day}}}},
  };
  for (const auto& c : cases) {
    // toString names the event of a failing case.
    EXPECT_EQ(plannedDayReorderWhenByTaskId(lastOfMonth, 1, c.event, slots), c.whens) << toString(c.event);
  }
}

class PlannedDayReorderTest : public DataCoreFixture {
 protected:
  PlannedDayReorderTest() {
    // Three tasks planned today: one in the morning slot, one with no slot, one in the evening
    // slot.
    morning = addTask("morning", TaskWhenDate{kToday, TaskWhenSlot::morning});
    day = addTask("day", TaskWhenDate{kToday});
    evening = addTask("evening", TaskWhenDate{kToday, TaskWhenSlot::evening});
  }

  // Today as the pane renders it from the stored list.
  TaskListPaneReady rendered() {
    // Reads today's stored list and groups it with morning, afternoon and evening enabled.
    auto list = onCore([](LocalDataCore& core) {
      TaskList tasks;
      auto s = core.tasks->watchSystemTaskListTasks(SystemTaskListId::today, kToday)
                   .subscribe([&](const TaskList& l) { tasks = l; });
      return tasks;
    });
    return sectioned(buildSystemTaskListTimeOfDaySections(
        list, {TaskWhenSlot::morning, TaskWhenSlot::afternoon, TaskWhenSlot::evening}, todaySectionNames()));
  }

  TaskWhenDate whenOf(const std::string& id) { return *whenDate(read(id).when); }

  // Writes go through the fixture's facade and recorder, with the day fixed at kToday.
  PlannedDayReorder reorder = PlannedDayReorder::forToday({&facade, &recorder, [] { return kToday; }});
  std::string morning, day, evening;
};

TEST_F(PlannedDayReorderTest, ADragIntoTheEveningStoresOrderAndWhenAsOneStepThatUndoesBoth) {
  const auto before = todayOrder();
  const auto visible = rendered();
  std::optional<bool> written;
  // Drags the morning task to the top of the evening section.
  reorder.apply({{morning}, 0, "this-morning", "this-evening"}, visible, [&](bool ok) { written = ok; });
  settle();
  EXPECT_EQ(written, true);
  EXPECT_EQ(whenOf(morning), (TaskWhenDate{kToday, TaskWhenSlot::evening}));
  // The morning task now leads the evening section and carries an evening When, both from one
  // write.
  EXPECT_EQ(layoutOf(rendered()), (Layout{{"today", {day}}, {"this-morning", {}}, {"this-afternoon", {}}, {"this-evening", {morning, evening}}}));
  // The order change and the When change share this single undo step.
  ASSERT_EQ(recorder.labels(), (std::vector<std::string>{"Reorder Tasks"}));

  const auto receipt = recorder.fieldReceipts.back();
  // Restoring the recorded receipt puts back both the stored order and the morning When.
  ASSERT_TRUE(onCore([receipt](LocalDataCore& core) { return core.tasks->restoreTaskFields(receipt); }).has_value());
  EXPECT_EQ(todayOrder(), before);
  EXPECT_EQ(whenOf(morning), (TaskWhenDate{kToday, TaskWhenSlot::morning}));
}

TEST_F(PlannedDayReorderTest, QueuedReordersComposeAndAFailingOneDoesNotBlockTheQueue) {
  const auto visible = rendered();
  const TaskReorderEvent first{{evening}, 0, "this-evening", "today"};
  // The second is made on the rendered state that already shows the first.
  const TaskReorderEvent failing{{"ghost"}, 0, "this-morning", "today"};
  // Built on the preview of the first move, so the second's index 2 in "today" counts [evening,
  // day] and places morning last.
  const auto shownAfterFirst = applyTaskReorderPreview(first, visible);
  const TaskReorderEvent second{{morning}, 2, "this-morning", "today"};
  std::vector<bool> answers;
  reorder.apply(first, visible, [&](bool ok) { answers.push_back(ok); });
  // "ghost" is not a stored task, so this write fails as not found.
  reorder.apply(failing, visible, [&](bool ok) { answers.push_back(ok); });
  reorder.apply(second, shownAfterFirst, [&](bool ok) { answers.push_back(ok); });
  settle();
  // Answers arrive in apply order, and the failed middle write does not stop the third.
  EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(recorder.failures, (std::vector<std::string>{"That Task is no longer available."}));
  EXPECT_EQ(layoutOf(rendered()), (Layout{{"today", {evening, day, morning}}, {"this-morning", {}}, {"this-afternoon", {}}, {"this-evening", {}}}));
  // Both tasks moved into the unslotted section get the day slot.
  EXPECT_EQ(whenOf(evening), (TaskWhenDate{kToday, TaskWhenSlot::day}));
  EXPECT_EQ(whenOf(morning), (TaskWhenDate{kToday, TaskWhenSlot::day}));
}

TEST_F(PlannedDayReorderTest, AMoveWithinTheEveningLeavesItsWhenAndHiddenTasksKeepTheirPlaces) {
  const auto late = addTask("late", TaskWhenDate{kToday, TaskWhenSlot::evening});
  const auto stored = todayOrder();
  auto visible = rendered();
  // A filter hides `day`.
  for (auto& s : visible.sections) std::erase_if(s.tasks, [&](const auto& t) { return t->id == day; });
  visible.tasks = tasksOfSections(visible.sections);
  // Ids of the evening section, evening then late.
  const auto eveningIds = layoutOf(visible).back().second;
  // Moves late ahead of evening, with no completion callback.
  reorder.apply({{eveningIds.back()}, 0, "this-evening", "this-evening"}, visible);
  settle();
  const auto after = todayOrder();
  // The hidden task keeps its index in the stored order.
  EXPECT_EQ(std::ranges::find(after, day) - after.begin(), std::ranges::find(stored, day) - stored.begin());
  // A move within one section leaves the When unchanged.
  EXPECT_EQ(whenOf(late), (TaskWhenDate{kToday, TaskWhenSlot::evening}));
  EXPECT_EQ(layoutOf(rendered()).back().second, (Ids{eveningIds.back(), eveningIds.front()}));
}

}  // namespace
}  // namespace velmo
