// The task streams against the faults of their owners and subscribers.

#include <gtest/gtest.h>

#include <stdexcept>

#include "repository_fixture.h"
#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

using enum SystemTaskListId;
using testing::ListLog;
using testing::RepositoryFixture;

class LiveStreamSafetyTest : public RepositoryFixture {};

// Once the repository is destroyed, its streams deliver nothing more, and a new subscription to a
// kept stream gets nothing either.
TEST_F(LiveStreamSafetyTest, DestroyingTheRepositoryEndsItsStreams) {
  auto owned = std::make_unique<TaskRepositoryImpl>(db, LocalTaskScope{testing::kScope, testing::kScope}, clocks());
  const Observable<TaskList> anytimeStream = owned->watchSystemTaskListTasks(anytime);
  ListLog anytimeLog, inboxLog;
  std::vector<std::optional<Task>> taskValues;
  auto a = anytimeLog.follow(anytimeStream);
  auto i = inboxLog.follow(owned->watchInboxTasks());
  auto t = owned->watchTaskById("t1").subscribe([&](const std::optional<Task>& task) { taskValues.push_back(task); });
  int reminderValues = 0;
  auto r = owned->watchUpcomingReminders().subscribe([&](const auto&) { ++reminderValues; });

  // Everything below happens after the owner is gone: an insert, an update and a late
  // subscription.
  owned.reset();
  addTask(taskRow("t1"));
  db.execute("UPDATE tasks SET title = 'renamed'");
  auto late = anytimeLog.follow(anytimeStream);

  // One value each, the one delivered at subscribe before the reset; the late follow added none.
  EXPECT_EQ(anytimeLog.snapshots.size(), 1u);
  EXPECT_EQ(inboxLog.snapshots.size(), 1u);
  EXPECT_EQ(taskValues.size(), 1u);
  EXPECT_EQ(reminderValues, 1);
  EXPECT_TRUE(anytimeLog.errors.empty());
}

// A throwing subscriber's error goes to the scoped reporter, while the write still succeeds and
// the other subscriber still gets the new row.
TEST_F(LiveStreamSafetyTest, AThrowingSubscriberLeavesTheWriteAndTheOtherListsAlone) {
  std::vector<std::string> reported;
  ScopedErrorReporter reporter([&](std::exception_ptr, std::string_view context) { reported.emplace_back(context); });
  int thrown = 0;
  auto bad = repository.watchSystemTaskListTasks(anytime).subscribe([&](const TaskList&) {
    ++thrown;
    throw std::runtime_error("screen bug");
  });
  ListLog log;
  auto good = log.follow(repository.watchSystemTaskListTasks(anytime));

  const auto written = repository.runWrite([&] { db.tasks().insert(taskRow("t1", "written")); });
  EXPECT_TRUE(written.has_value());
  EXPECT_EQ(titles(log.snapshots.back()), std::vector<std::string>{"written"});
  // Two throws, each reported: one on the initial delivery and one after the write.
  EXPECT_EQ(thrown, 2);
  EXPECT_EQ(reported.size(), 2u);
}

// A write made from inside the first delivery still arrives as a second value.
TEST_F(LiveStreamSafetyTest, ATaskStreamSeesAWriteMadeFromItsFirstValue) {
  addTask(taskRow("t1", "before"));
  std::vector<std::string> seen;
  auto s = repository.watchTaskById("t1").subscribe([&](const std::optional<Task>& task) {
    // t1 was added above, so every value delivered here holds a task.
    seen.push_back(task->title);
    if (seen.size() == 1) {
      EXPECT_TRUE(repository.runWrite([&] { db.execute("UPDATE tasks SET title = 'after' WHERE id = 't1'"); }));
    }
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"before", "after"}));
}

}  // namespace
}  // namespace velmo
