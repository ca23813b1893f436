/*
 * Checks how matchSmartListTasks and matchSmartListTasksIgnoringStatus pick tasks from a fixed
 * list of five, under the "all" and "any" modes. The fixture holds the tasks, three shared
 * conditions and a context fixed on kToday. Each test calls match, which runs the matcher and
 * reduces the result to ids, so expectations compare plain vectors whose order is the input order.
 * The fixture is rebuilt for every test, so a test may change tasks before it calls match.
 */
#include "velmo/tasks/domain/smart_list_task_matching.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono;
using enum SmartListMatchMode;

constexpr CalendarDay kToday = 2024y / June / 5;

// Keeps the order the matcher returns, so each expectation also checks that results follow the
// input order.
std::vector<std::string> idsOf(const std::vector<Task>& tasks) {
  std::vector<std::string> ids;
  for (const Task& task : tasks) ids.push_back(task.id);
  return ids;
}

// Tasks titled "report ..." or not, in every status; "done-recently" was
// completed today.
class SmartListTaskMatchingTest : public ::testing::Test {
 protected:
  // Only completed tasks get a completion time, noon of kToday, so completedToday can admit them
  // and nothing else.
  static Task task(std::string id, std::string title, TaskStatus status = TaskStatus::active) {
    Task t{.id = std::move(id), .title = std::move(title), .status = status};
    if (status == TaskStatus::completed) t.completedAt = Instant{sys_days{kToday} + 12h};
    return t;
  }

  std::vector<std::string> match(SmartListMatchMode mode, const std::vector<SmartListCondition>& conditions) const {
    return idsOf(matchSmartListTasks(tasks, mode, conditions, context));
  }

  const SmartListCondition report = SmartListTitleOrNotesCondition{"report"};
  const SmartListCondition completedToday = SmartListCompletedCondition{0};
  const SmartListCondition noDeadline = SmartListDeadlineRelative::fromOperator(SmartListDeadlineOperator::none);

  std::vector<Task> tasks = {
      task("open-report", "report draft"),
      task("open-other", "groceries"),
      task("done-report", "report sent", TaskStatus::completed),
      task("done-other", "call", TaskStatus::completed),
      task("canceled-report", "report old", TaskStatus::canceled),
  };
  // The context day equals the completion day above, which is why completedToday holds for both
  // completed tasks.
  SmartListEvaluationContext context{kToday};
};

TEST_F(SmartListTaskMatchingTest, NoConditionsAdmitNothing) {
  // An empty condition list admits nothing in either mode, not every task as a vacuous "all" might
  // suggest.
  EXPECT_TRUE(match(all, {}).empty());
  EXPECT_TRUE(match(any, {}).empty());
}

TEST_F(SmartListTaskMatchingTest, WithoutAStatusConditionFinishedTasksNeedACompletedCondition) {
  // Every task has no deadline, yet only the active ones show.
  EXPECT_EQ(match(all, {noDeadline}), (std::vector<std::string>{"open-report", "open-other"}));
  // "open-other" fails report yet shows through noDeadline, while both completed tasks are left
  // out although noDeadline holds for them too.
  EXPECT_EQ(match(any, {report, noDeadline}), (std::vector<std::string>{"open-report", "open-other"}));
  // With "all" a completed task must meet every condition.
  EXPECT_EQ(match(all, {report, completedToday}), (std::vector<std::string>{"done-report"}));
  // With "any" only the completed condition can admit it; a canceled task never shows.
  EXPECT_EQ(match(any, {report, completedToday}),
            (std::vector<std::string>{"open-report", "done-report", "done-other"}));
}

TEST_F(SmartListTaskMatchingTest, AStatusConditionAdmitsTheStatusesItNames) {
  const SmartListCondition completed = SmartListStatusCondition{{TaskStatus::completed}};
  // With "any" the status condition alone admits every completed task.
  EXPECT_EQ(match(any, {completed, SmartListTitleOrNotesCondition{"nowhere"}}),
            (std::vector<std::string>{"done-report", "done-other"}));
  // done-other fails report, so only done-report meets both conditions.
  EXPECT_EQ(match(all, {completed, report}), (std::vector<std::string>{"done-report"}));
  // Statuses of several conditions add up; each condition still counts with "all".
  const SmartListCondition canceled = SmartListStatusCondition{{TaskStatus::canceled}};
  EXPECT_EQ(match(any, {completed, canceled}),
            (std::vector<std::string>{"done-report", "done-other", "canceled-report"}));
  // No task has two statuses, so with "all" the two status conditions together admit nothing.
  EXPECT_TRUE(match(all, {completed, canceled}).empty());
}

TEST_F(SmartListTaskMatchingTest, TrashedAndArchivedTasksNeverShow) {
  tasks[0].isTrashed = true;
  tasks[1].isArchived = true;
  // The active status condition does not bring back the trashed or archived task, and the other
  // three tasks are not active, so the result is empty.
  EXPECT_TRUE(match(any, {noDeadline, SmartListStatusCondition{{TaskStatus::active}}}).empty());
}

TEST_F(SmartListTaskMatchingTest, IgnoringStatusJudgesFinishedTasksByTheOtherConditions) {
  const SmartListCondition active = SmartListStatusCondition{{TaskStatus::active}};
  // Every report task passes both conditions, the active status condition included, whatever its
  // stored status.
  const auto admitted = matchSmartListTasksIgnoringStatus(tasks, all, {active, report}, context);
  EXPECT_EQ(idsOf(admitted), (std::vector<std::string>{"open-report", "done-report", "canceled-report"}));
  EXPECT_EQ(admitted[1].status, TaskStatus::completed);  // the task itself, not its active copy
  // With only the status condition left, nothing is admitted.
  EXPECT_TRUE(matchSmartListTasksIgnoringStatus(tasks, all, {active}, context).empty());
}

TEST_F(SmartListTaskMatchingTest, IgnoringStatusJudgesARepeatedIdByItsLaterTask) {
  const std::vector<Task> repeated = {task("same", "report"), task("same", "other")};
  // Both tasks share the id "same", and the later one, titled "other", fails report, so neither
  // task is returned.
  EXPECT_TRUE(matchSmartListTasksIgnoringStatus(repeated, all, {report}, context).empty());
  const std::vector<Task> reversed = {task("same", "other"), task("same", "report")};
  // Reversed, the later task passes report and both tasks with that id come back, the "other" one
  // included.
  EXPECT_EQ(matchSmartListTasksIgnoringStatus(reversed, all, {report}, context).size(), 2u);
}

}  // namespace
}  // namespace velmo
