/*
 * Exercises the repository's task status writes against rows the StatusFixture seeds: completing,
 * canceling, reopening, switching between the two finished statuses and redating a finish. Each
 * test seeds rows with addTask or addFinished, calls one repository write, then checks both the
 * returned receipt and the stored row read back through row(). The outcome helper turns a result
 * into "ok" or a failure text, and the tests compare those as strings. Several tests move the
 * fixture clock between writes, so a changed or unchanged updatedAt proves whether a write touched
 * a row.
 */
#include <gtest/gtest.h>

#include "status_fixture.h"

namespace velmo {
namespace {

using testing::day;
using testing::outcome;
using testing::StatusFixture;

// Untouched seeded rows still carry this updatedAt, so matching it proves a write left the row
// alone.
constexpr const char* kOld = "2026-01-01T00:00:00.000Z";

class TaskStatusWritesTest : public StatusFixture {
 protected:
  // Seeds a finished task with only the finish column that matches its status filled; any other
  // status gets neither column.
  void addFinished(const std::string& id, TaskStatus status, const std::string& at = "2026-01-03T10:00:00.000Z") {
    auto task = taskRow(id);
    task.status = status;
    if (status == TaskStatus::completed) task.completedAt = std::optional(at);
    if (status == TaskStatus::canceled) task.canceledAt = std::optional(at);
    addTask(task);
  }
};

TEST_F(TaskStatusWritesTest, CompletionSkipsFinishedTasksAndClearsStaleFinishColumns) {
  auto a = taskRow("a");
  a.archivedAt = std::optional<std::string>("2025-12-01T00:00:00.000Z");
  a.canceledAt = std::optional<std::string>("2025-12-02T00:00:00.000Z");
  addTask(a);
  addFinished("b", TaskStatus::completed);
  addTask(taskRow("c"));

  // "a" appears twice and "b" is already completed, yet the receipt holds just two changes, a then
  // c. Repeated ids collapse, and a task that is already completed is skipped rather than refused.
  const auto receipt = repository.completeTasks({"a", "b", "c", "a"});
  ASSERT_EQ(outcome(receipt), "ok");
  ASSERT_EQ(receipt->changes.size(), 2u);
  EXPECT_EQ(receipt->changes[0].taskId, "a");
  EXPECT_EQ(receipt->changes[1].taskId, "c");
  // The before snapshot keeps the archive and cancel stamps that completion clears on the row.
  EXPECT_EQ(receipt->changes[0].before.archivedAt, a.archivedAt.value());
  EXPECT_EQ(receipt->changes[0].before.canceledAt, a.canceledAt.value());

  const TaskRow done = row("a");
  EXPECT_EQ(done.status, TaskStatus::completed);
  EXPECT_EQ(done.completedAt, nowText());
  EXPECT_EQ(done.updatedAt, nowText());
  EXPECT_EQ(done.canceledAt, std::nullopt);
  EXPECT_EQ(done.archivedAt, std::nullopt);
  EXPECT_EQ(row("b").updatedAt, kOld);
  // An empty id list succeeds with an empty receipt.
  EXPECT_TRUE(repository.completeTasks({}).value().isEmpty());
}

TEST_F(TaskStatusWritesTest, OneRefusedTaskRollsTheWholeListBack) {
  addTask(taskRow("a"));
  addFinished("x", TaskStatus::canceled);
  addFinished("y", TaskStatus::completed);
  struct Case {
    std::function<Result<TaskStatusReceipt, TaskFailure>()> write;
    std::string failure;
  };
  const std::vector<Case> cases{
      {[&] { return repository.completeTasks({"a", "x"}); }, "TaskValidationFailure: Only active Tasks can be completed."},
      {[&] { return repository.cancelTasks({"a", "y"}); }, "TaskValidationFailure: Only active Tasks can be canceled."},
      {[&] { return repository.completeTasks({"a", "missing"}); }, "TaskNotFoundFailure: task missing"},
  };
  // "a" leads each list and would pass on its own, so its unchanged status and updatedAt show that
  // refusing the second id wrote nothing. Completing a canceled task or canceling a completed one
  // is refused, unlike completing an already completed task in the test above.
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.write()), c.failure);
    EXPECT_EQ(row("a").status, TaskStatus::active);
    EXPECT_EQ(row("a").updatedAt, kOld);
  }
}

TEST_F(TaskStatusWritesTest, CancelAndReopenWriteTheirOwnFinish) {
  addTask(taskRow("a"));
  ASSERT_EQ(outcome(repository.cancelTasks({"a"})), "ok");
  EXPECT_EQ(row("a").canceledAt, nowText());
  EXPECT_EQ(row("a").completedAt, std::nullopt);

  // Moving the clock lets the reopen's updatedAt be told apart from the cancel's.
  clock.advance(std::chrono::minutes{1});
  const auto reopened = repository.reopenTasks({"a"});
  ASSERT_EQ(outcome(reopened), "ok");
  EXPECT_EQ(row("a").status, TaskStatus::active);
  EXPECT_EQ(row("a").canceledAt, std::nullopt);
  EXPECT_EQ(row("a").updatedAt, nowText());
  // Reopening a task that is already active succeeds with no changes.
  EXPECT_TRUE(repository.reopenTasks({"a"}).value().isEmpty());
}

TEST_F(TaskStatusWritesTest, ReopeningATaskOfAFinishedProjectReopensTheProjectOnce) {
  addProject("p", ProjectStatus::completed);
  // Only project p exists at this point, so only its finish stamp is set.
  db.execute("UPDATE projects SET completed_at = 'p-done'");
  addProject("gone", ProjectStatus::completed);
  db.execute("UPDATE projects SET deleted_at = 'd' WHERE id = 'gone'");
  // a and b share the completed project p, while c sits in the soft-deleted project gone.
  for (const auto& [id, project] : {std::pair{"a", "p"}, {"b", "p"}, {"c", "gone"}}) {
    addFinished(id, TaskStatus::completed);
    setTask(id, [&] {
      TasksCompanion change;
      change.projectId = std::optional<std::string>(project);
      change.homeType = TaskHomeType::project;
      return change;
    }());
  }

  const auto receipt = repository.reopenTasks({"a", "b", "c"});
  ASSERT_EQ(outcome(receipt), "ok");
  ASSERT_EQ(receipt->changes.size(), 3u);
  // Only the first task of p carries the project change. b, in the same project, finds it already
  // reopened, and c's deleted project is left completed.
  ASSERT_TRUE(receipt->changes[0].project.has_value());
  EXPECT_EQ(receipt->changes[0].project->before.completedAt, "p-done");
  EXPECT_EQ(receipt->changes[0].project->after.status, ProjectStatus::active);
  EXPECT_FALSE(receipt->changes[1].project.has_value());
  EXPECT_FALSE(receipt->changes[2].project.has_value());
  EXPECT_EQ(repository.readProjectRow("p")->status, ProjectStatus::active);
  EXPECT_EQ(repository.readProjectRow("p")->completedAt, std::nullopt);
  EXPECT_EQ(repository.readProjectRow("gone")->status, ProjectStatus::completed);
}

TEST_F(TaskStatusWritesTest, SwitchingAFinishedStatusCarriesTheFinishTimeOver) {
  addFinished("a", TaskStatus::completed, "2026-01-03T10:00:00.000Z");
  // Switching from completed to canceled moves the finish time from completedAt to canceledAt.
  const auto toCanceled = repository.switchFinishedTaskStatus(TaskStatus::canceled, "a");
  ASSERT_EQ(outcome(toCanceled), "ok");
  EXPECT_EQ(row("a").canceledAt, "2026-01-03T10:00:00.000Z");
  EXPECT_EQ(row("a").completedAt, std::nullopt);
  ASSERT_EQ(toCanceled->changes.size(), 1u);

  ASSERT_EQ(outcome(repository.switchFinishedTaskStatus(TaskStatus::completed, "a")), "ok");
  EXPECT_EQ(row("a").completedAt, "2026-01-03T10:00:00.000Z");

  // Switching to the status the task already has must not touch updatedAt, so the clock moves
  // first to make any rewrite show.
  const std::string before = row("a").updatedAt;
  clock.advance(std::chrono::minutes{1});
  EXPECT_TRUE(repository.switchFinishedTaskStatus(TaskStatus::completed, "a").value().isEmpty());
  EXPECT_EQ(row("a").updatedAt, before);

  addTask(taskRow("open"));
  // An active target and an active source are refused with different messages.
  EXPECT_EQ(outcome(repository.switchFinishedTaskStatus(TaskStatus::active, "a")),
            "TaskValidationFailure: A finished Task is either completed or canceled.");
  EXPECT_EQ(outcome(repository.switchFinishedTaskStatus(TaskStatus::canceled, "open")),
            "TaskValidationFailure: Only completed or canceled Tasks have a finish time.");
}

TEST_F(TaskStatusWritesTest, RedatingAFinishNeverGoesIntoTheFuture) {
  addFinished("a", TaskStatus::canceled, "2026-01-03T10:00:00.000Z");
  // A finish one day ahead is stored as the current clock time instead.
  ASSERT_EQ(outcome(repository.setFinishedTaskFinishedAt(clock.now() + std::chrono::days{1}, "a")), "ok");
  EXPECT_EQ(row("a").canceledAt, nowText());

  // The same instant again rewrites the change time but changes no finish.
  clock.advance(std::chrono::minutes{5});
  // The stored finish is the clock time from the first call; five minutes later, now minus five
  // minutes is that same instant.
  const auto same = repository.setFinishedTaskFinishedAt(clock.now() - std::chrono::minutes{5}, "a");
  ASSERT_EQ(outcome(same), "ok");
  EXPECT_TRUE(same->isEmpty());
  EXPECT_EQ(row("a").updatedAt, nowText());

  addTask(taskRow("open"));
  EXPECT_EQ(outcome(repository.setFinishedTaskFinishedAt(clock.now(), "open")),
            "TaskValidationFailure: Only completed or canceled Tasks have a finish time.");
}

}  // namespace
}  // namespace velmo
