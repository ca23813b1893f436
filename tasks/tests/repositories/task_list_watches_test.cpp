/*
 * Tests the repository's task list streams. Each watch returns a stream that the fixture's ListLog
 * follows, recording every snapshot and error it sends. The streams re-run when any table they
 * read changes, send nothing when a result equals the last one, and reuse the objects of tasks
 * unchanged between snapshots. A query error arrives as a TaskFailure and the stream keeps running
 * afterwards. datedToday builds a task dated so it shows on the today list, optionally homed in a
 * project.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"

namespace velmo {
namespace {

using enum SystemTaskListId;
using testing::ListLog;
using testing::RepositoryFixture;

class TaskListWatchesTest : public RepositoryFixture {
 protected:
  // Without a project id the task keeps the home taskRow gave it.
  TasksCompanion datedToday(const std::string& id, std::optional<std::string> projectId = std::nullopt) {
    auto row = taskRow(id, id);
    row.whenKind = TaskWhenKind::date;
    row.whenOn = std::optional<std::string>("2026-01-05");
    if (projectId) {
      row.homeType = TaskHomeType::project;
      row.projectId = projectId;
    }
    return row;
  }
};

TEST_F(TaskListWatchesTest, ProjectPlanningMovesItsTasksBetweenLists) {
  addProject("p");
  // Dated for today, homed in p, with a deadline so it also shows on the deadlines list.
  auto task = datedToday("in-project", "p");
  task.deadlineOn = std::optional<std::string>("2026-01-09");
  addTask(task);

  ListLog anytimeLog, todayLog, deadlineLog;
  auto a = anytimeLog.follow(repository.watchSystemTaskListTasks(anytime));
  auto t = todayLog.follow(repository.watchSystemTaskListTasks(today));
  auto d = deadlineLog.follow(repository.watchSystemTaskListTasks(deadlines));
  ASSERT_EQ(titles(anytimeLog.snapshots.back()), std::vector<std::string>{"in-project"});

  // Only the project row changes; the lists re-run because they read projects.
  db.execute("UPDATE projects SET when_kind = 'someday'");
  // Moving the project to someday takes its task off anytime and today, but the deadline list
  // still keeps it.
  EXPECT_TRUE(anytimeLog.snapshots.back().empty());
  EXPECT_TRUE(todayLog.snapshots.back().empty());
  EXPECT_EQ(titles(deadlineLog.snapshots.back()), std::vector<std::string>{"in-project"});
  EXPECT_EQ(deadlineLog.snapshots.size(), 1u);  // an equal snapshot is not sent again
}

TEST_F(TaskListWatchesTest, UnchangedTasksKeepTheirObjects) {
  addTask(datedToday("a"));
  addTask(datedToday("b"));
  ListLog log;
  auto s = log.follow(repository.watchSystemTaskListTasks(today));
  db.execute("UPDATE tasks SET title = 'b renamed' WHERE id = 'b'");
  ASSERT_EQ(log.snapshots.size(), 2u);
  const auto& before = log.snapshots[0];
  const auto& after = log.snapshots[1];
  // Compares by object identity, to check which task objects the second snapshot reused.
  const auto find = [](const TaskList& list, const char* id) {
    return *std::find_if(list.begin(), list.end(), [&](const auto& task) { return task->id == id; });
  };
  EXPECT_EQ(find(before, "a"), find(after, "a"));  // the very same object
  EXPECT_NE(find(before, "b"), find(after, "b"));
  EXPECT_EQ(find(after, "b")->title, "b renamed");
}

TEST_F(TaskListWatchesTest, InboxKeepsTasksFinishedSinceTheGivenInstant) {
  auto row = taskRow("inbox");
  row.homeType = TaskHomeType::inbox;
  addTask(row);
  ListLog keeping, dropping;
  // Given an instant, the inbox keeps tasks finished at or after it; without one, finished tasks
  // drop out.
  const Instant startOfDay = Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}};
  auto k = keeping.follow(repository.watchInboxTasks(startOfDay));
  auto d = dropping.follow(repository.watchInboxTasks());
  db.execute("UPDATE tasks SET status = 'completed', completed_at = '2026-01-05T08:00:00.000Z'");
  EXPECT_EQ(titles(keeping.snapshots.back()), std::vector<std::string>{"Task"});
  EXPECT_TRUE(dropping.snapshots.back().empty());
}

TEST_F(TaskListWatchesTest, FinishedSinceFollowsTimeForBothTimestampForms) {
  const struct {
    const char* id;
    const char* at;
  } rows[] = {{"short-form", "2026-01-05T08:00:00.123Z"}, {"long-form", "2026-01-05T08:00:00.123456Z"}};
  for (const auto& [id, at] : rows) {
    auto row = taskRow(id, id);
    row.homeType = TaskHomeType::inbox;
    row.status = TaskStatus::completed;
    row.completedAt = std::optional<std::string>(at);
    row.updatedAt = at;
    addTask(row);
  }
  ListLog inbox;
  // Since is .123456 seconds past the hour. The short form is .123, which is earlier, so only the
  // long form qualifies, though as text "123Z" sorts after "123456Z".
  const Instant since = Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}} + std::chrono::hours{8} +
                        std::chrono::microseconds{123456};
  auto i = inbox.follow(repository.watchInboxTasks(since));
  EXPECT_EQ(titles(inbox.snapshots.back()), std::vector<std::string>{"long-form"});
}

TEST_F(TaskListWatchesTest, AreaContentTakesChildAreasProjectsNotTheirTasks) {
  db.execute("INSERT INTO areas (id, access_scope_id, user_id, title, status, sort_key, created_at, updated_at) "
             "VALUES ('area', 'user-1', 'user-1', 'A', 'active', '1', 'c', 'u'), "
             "('child', 'user-1', 'user-1', 'C', 'active', '2', 'c', 'u')");
  // Nests child under area, so the area's content includes the child's projects.
  db.execute("UPDATE areas SET parent_area_id = 'area' WHERE id = 'child'");
  addProject("child-project", ProjectStatus::active, TaskWhenKind::anytime, std::nullopt, "child");
  auto inProject = taskRow("in child project", "in child project");
  inProject.homeType = TaskHomeType::project;
  inProject.projectId = std::optional<std::string>("child-project");
  addTask(inProject);
  auto inChild = taskRow("directly in child", "directly in child");
  inChild.homeType = TaskHomeType::area;
  inChild.areaId = std::optional<std::string>("child");
  addTask(inChild);

  ListLog log;
  auto s = log.follow(repository.watchAreaContentTasks("area"));
  // Only the task of the child area's project shows; a task homed directly in the child area does
  // not.
  EXPECT_EQ(titles(log.snapshots.back()), std::vector<std::string>{"in child project"});
}

TEST_F(TaskListWatchesTest, ProjectStreamShowsTrashedTasksOnlyOfATrashedProject) {
  addProject("p");
  auto gone = taskRow("gone", "gone");
  gone.homeType = TaskHomeType::project;
  gone.projectId = std::optional<std::string>("p");
  gone.deletedAt = std::optional<std::string>("2026-01-04T00:00:00.000Z");
  addTask(gone);
  ListLog log;
  auto s = log.follow(repository.watchProjectTasks("p"));
  // A trashed task is hidden while its project is live and appears once the project is trashed.
  EXPECT_TRUE(log.snapshots.back().empty());
  db.execute("UPDATE projects SET deleted_at = '2026-01-04T00:00:00.000Z'");
  EXPECT_EQ(titles(log.snapshots.back()), std::vector<std::string>{"gone"});
}

TEST_F(TaskListWatchesTest, OneTaskStreamFollowsItsChildTables) {
  std::vector<std::optional<Task>> seen;
  // The first value arrives on subscribe: nullopt, since t1 does not exist yet.
  auto s = repository.watchTaskById("t1").subscribe([&](const std::optional<Task>& task) { seen.push_back(task); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::nullopt);
  addTag("tag", "Home");  // another row, the task is still missing: nothing new
  EXPECT_EQ(seen.size(), 1u);

  addTask(taskRow("t1"));
  linkTag("t1", "tag");
  db.execute("UPDATE tags SET name = 'House'");
  // Adding the task, linking the tag and renaming the tag each send one value, so the stream
  // follows the tag tables too.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.back()->tags, std::vector<std::string>{"House"});
}

TEST_F(TaskListWatchesTest, ErrorsArriveAsTaskFailuresAndTheStreamGoesOn) {
  addTask(datedToday("t1"));
  ListLog log;
  auto s = log.follow(repository.watchSystemTaskListTasks(today));
  // 'noon' is not a readable slot, so the query fails and the log records a storage failure.
  db.execute("UPDATE tasks SET when_slot = 'noon'");
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(log.errors[0]));
  db.execute("UPDATE tasks SET when_slot = 'day'");
  // Restoring the slot gives a result equal to the last snapshot, so nothing new is sent.
  EXPECT_EQ(log.snapshots.size(), 1u);  // equal to the snapshot before the error
  db.execute("UPDATE tasks SET title = 'renamed'");
  EXPECT_EQ(titles(log.snapshots.back()), std::vector<std::string>{"renamed"});
}

}  // namespace
}  // namespace velmo
