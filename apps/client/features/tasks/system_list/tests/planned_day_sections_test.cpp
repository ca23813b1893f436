// Today's and Tomorrow's times of day, and Tomorrow's review.

#include <gtest/gtest.h>

#include "task_list_fixtures.h"
#include "velmo/system_lists/planned_day_sections.h"

namespace velmo {
namespace {

using namespace velmo::testing;
using std::chrono::year;

// Every task from planned() is dated on this one day, so only the slot and tags vary between
// tasks.
const CalendarDay kDay = year{2026} / 3 / 10;

// This copies the shared fixture task and changes its copy, then returns it as an immutable shared
// task.
std::shared_ptr<const Task> planned(const std::string& id, TaskWhenSlot slot, std::vector<std::string> tags = {}) {
  Task t = *task(id);
  t.when = TaskWhenDate{kDay, slot};
  t.tags = std::move(tags);
  return std::make_shared<const Task>(t);
}

// With no preferred slots, every task shares the single "today" section in list order. With all
// three slots, the base section holds only the undated task and comes first, and each slot gets a
// section even when empty (afternoon). With only evening preferred, the morning task falls back to
// the plain "tomorrow" section.
TEST(PlannedDaySectionsTest, SlotsFollowThePreferenceAndUnpreferredOnesFallToTheDay) {
  const TaskList list{planned("m", TaskWhenSlot::morning), planned("e", TaskWhenSlot::evening), task("undated")};
  EXPECT_EQ(layoutOf(sectioned(buildTodayTaskSections(list, {}))),
            (Layout{{"today", {"m", "e", "undated"}}}));
  EXPECT_EQ(layoutOf(sectioned(buildTodayTaskSections(
                list, {TaskWhenSlot::morning, TaskWhenSlot::afternoon, TaskWhenSlot::evening}))),
            (Layout{{"today", {"undated"}}, {"this-morning", {"m"}}, {"this-afternoon", {}}, {"this-evening", {"e"}}}));
  EXPECT_EQ(layoutOf(sectioned(buildTomorrowTaskSections(list, {TaskWhenSlot::evening}))),
            (Layout{{"tomorrow", {"m", "undated"}}, {"tomorrow-evening", {"e"}}}));
}

// "planned" already has a row on Tomorrow and is also due. "both" is due and still open today, so
// the fixture checks both kinds of overlap.
class TomorrowReviewTest : public ::testing::Test {
 protected:
  TaskListPaneState tomorrow = sectioned(buildTomorrowTaskSections({planned("planned", TaskWhenSlot::day)}, {}));
  TaskList due{planned("planned", TaskWhenSlot::day), planned("due", TaskWhenSlot::day, {"work"}),
               planned("both", TaskWhenSlot::day)};
  TaskList open{planned("both", TaskWhenSlot::day), planned("open1", TaskWhenSlot::day),
                planned("open2", TaskWhenSlot::day, {"work"})};
};

// "planned" is left out of due-tomorrow because it already has its own row. "both" appears once,
// under due-tomorrow, and not again under still-open-today.
TEST_F(TomorrowReviewTest, ATaskIsReviewedOnceAndNeverBesideItsOwnRow) {
  const auto review = addTomorrowReviewSections(tomorrow, due, open, {}, true);
  EXPECT_EQ(layoutOf(review.state), (Layout{{"tomorrow", {"planned"}},
                                            {"due-tomorrow", {"due", "both"}},
                                            {"still-open-today", {"open1", "open2"}}}));
  EXPECT_EQ(review.dueTomorrowCount, 2u);
  EXPECT_EQ(review.stillOpenTodayCount, 2u);
  EXPECT_EQ(review.reviewTaskIds, (std::set<std::string>{"due", "both", "open1", "open2"}));
  EXPECT_EQ(readyOf(review.state)->baseTaskCount, 1u);  // the review never counts
}

// Only "work"-tagged tasks pass the filter, so "both" leaves due-tomorrow and "open1" leaves the
// count. With the last argument false, still-open-today lists no rows yet counts open2. Every
// review task, filtered or not, stays in baseTaskIds.
TEST_F(TomorrowReviewTest, FilteredOutReviewTasksLeaveSectionsAndCountsButStayBaseTasks) {
  const TaskFilter work = [](const Task& t) { return std::ranges::find(t.tags, "work") != t.tags.end(); };
  const auto review = addTomorrowReviewSections(tomorrow, due, open, work, false);
  EXPECT_EQ(layoutOf(review.state), (Layout{{"tomorrow", {"planned"}}, {"due-tomorrow", {"due"}},
                                            {"still-open-today", {}}}));
  EXPECT_EQ(review.stillOpenTodayCount, 1u);  // collapsed: full count, no rows
  EXPECT_EQ(*readyOf(review.state)->baseTaskIds,
            (std::set<std::string>{"planned", "due", "both", "open1", "open2"}));
  EXPECT_TRUE(readyOf(review.state)->sections.back().isSelectable);
  EXPECT_FALSE(readyOf(review.state)->sections[1].acceptsMembershipDrop);
}

// A loading pane passes through unchanged with zero counts. With no due or open tasks, no review
// section is added.
TEST_F(TomorrowReviewTest, NothingIsAddedWhileTomorrowLoadsOrWithoutReviewTasks) {
  const auto loading = addTomorrowReviewSections(TaskListPaneLoading{}, due, open, {}, true);
  EXPECT_TRUE(std::holds_alternative<TaskListPaneLoading>(loading.state));
  EXPECT_EQ(loading.dueTomorrowCount + loading.stillOpenTodayCount, 0u);
  EXPECT_EQ(layoutOf(addTomorrowReviewSections(tomorrow, {}, {}, {}, true).state),
            (Layout{{"tomorrow", {"planned"}}}));
}

// Each part is pluralised on its own count and dropped at zero, and the parts are joined with " ·
// ". Both counts at zero give an empty string.
TEST(TomorrowSubtitleTest, PartsShowOnlyAboveZero) {
  EXPECT_EQ(tomorrowSubtitle(0, 0), "");
  EXPECT_EQ(tomorrowSubtitle(1, 2), "1 task · 2 due");
  EXPECT_EQ(tomorrowSubtitle(3, 0), "3 tasks");
  EXPECT_EQ(tomorrowSubtitle(0, 1), "1 due");
}

}  // namespace
}  // namespace velmo
