/*
 * Tests reading and hydrating tasks through the repository on a seeded in-memory fixture. They
 * check that a task comes back with its live tags and checklist items in a fixed order, and that
 * missing rules and other scopes read as absent rather than failing. They also check that an
 * unparsable replicated rule is reported and dropped, that a bad row fails the read, and that
 * hydrating any number of rows costs a bounded number of statements.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"
#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

using testing::RepositoryFixture;
using testing::StatementCounter;

class TaskReadsTest : public RepositoryFixture {};

// Deleted tags and checklist items are left out. The names line up position by position with the
// ids: Zulu belongs to tag-a, so it comes first. Checklist items run by sort key descending, with
// ties broken by id descending: c-tie and c-high both have key 2, and "c-tie" sorts above
// "c-high", then c-low with key 1 follows.
TEST_F(TaskReadsTest, HydratesChildrenInTheirOrdersWithoutDeletedOnes) {
  addTask(taskRow("t1", "Pay rent"));
  addTag("tag-b", "Alpha");
  addTag("tag-a", "Zulu");
  addTag("tag-gone", "Gone", "2026-01-02T00:00:00.000Z");
  linkTag("t1", "tag-b");
  linkTag("t1", "tag-a");
  linkTag("t1", "tag-gone");
  addChecklistItem("t1", "c-low", "1");
  // The fourth argument is the completion time and the fifth the deletion time, as the deleted
  // item shows.
  addChecklistItem("t1", "c-high", "2", "2026-01-02T00:00:00.000Z");
  addChecklistItem("t1", "c-tie", "2");
  addChecklistItem("t1", "c-deleted", "9", std::nullopt, "2026-01-02T00:00:00.000Z");

  const auto task = repository.readTaskById("t1");
  // The outer layer is the storage outcome and the inner optional is whether the task was found,
  // so both must hold.
  ASSERT_TRUE(task.has_value() && task->has_value());
  EXPECT_EQ((*task)->tagIds, (std::vector<std::string>{"tag-a", "tag-b"}));
  EXPECT_EQ((*task)->tags, (std::vector<std::string>{"Zulu", "Alpha"}));
  std::vector<std::string> items;
  for (const auto& item : (*task)->checklistItems) items.push_back(item.id);
  EXPECT_EQ(items, (std::vector<std::string>{"c-tie", "c-high", "c-low"}));
  // Index 1 is c-high, the only item given a completion time.
  EXPECT_TRUE((*task)->checklistItems[1].isCompleted);
}

// A dangling rule id still marks the task as recurring but leaves the rule empty. A task of
// another access scope reads as not found rather than as an error. A trashed task is still
// returned, flagged as trashed.
TEST_F(TaskReadsTest, MissingRuleRowsAndOtherAccountsAreNoErrors) {
  auto repeating = taskRow("repeating");
  repeating.recurrenceRuleId = std::optional<std::string>("no-such-rule");
  addTask(repeating);
  auto foreign = taskRow("foreign");
  foreign.accessScopeId = "someone-else";
  addTask(foreign);
  auto trashed = taskRow("trashed");
  trashed.deletedAt = std::optional<std::string>("2026-01-02T00:00:00.000Z");
  addTask(trashed);

  const auto task = repository.readTaskById("repeating");
  ASSERT_TRUE(task && *task);
  EXPECT_TRUE((*task)->hasRecurrence);
  EXPECT_EQ((*task)->recurrenceRule, std::nullopt);
  EXPECT_EQ(repository.readTaskById("foreign").value(), std::nullopt);
  EXPECT_TRUE(repository.readTaskById("trashed").value()->isTrashed);
}

TEST_F(TaskReadsTest, AnUnreadableReplicatedRuleIsReportedAndReadsAsMissing) {
  std::vector<std::string> reported;
  ScopedErrorReporter collecting([&](std::exception_ptr, std::string_view reason) { reported.emplace_back(reason); });
  // 1e400 is beyond the range of a double, so the rule's days_of_week cannot be read.
  db.execute("INSERT INTO recurrence_rules (id, access_scope_id, user_id, target_type, mode, frequency, interval, "
             "days_of_week, when_on, is_active, created_at, updated_at) VALUES ('r', 'user-1', 'user-1', 'task', "
             "'fixed_schedule', 'weekly', 1, '[1e400]', '2026-01-05', 1, 'c', 'u')");
  auto repeating = taskRow("repeating");
  repeating.recurrenceRuleId = std::optional<std::string>("r");
  addTask(repeating);

  const auto task = repository.readTaskById("repeating");
  ASSERT_TRUE(task && *task);
  EXPECT_TRUE((*task)->hasRecurrence);
  EXPECT_EQ((*task)->recurrenceRule, std::nullopt);
  // The rule failure goes to the scoped reporter once, and the task read itself still succeeds.
  EXPECT_EQ(reported, std::vector<std::string>{"A repeat rule could not be read"});
}

TEST_F(TaskReadsTest, UnreadableRowsFailAsStorageFailures) {
  addTask(taskRow("t1"));
  // 'Active' is not a stored status value, so the whole read fails instead of skipping the row.
  db.execute("UPDATE tasks SET status = 'Active'");
  const auto task = repository.readTaskById("t1");
  ASSERT_FALSE(task.has_value());
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(task.error()));
}

// Fifty tasks share one rule id. The empty call must issue no statement at all. Fifty-one rows
// must take at most five, so children and rules are fetched in batches, not per row.
TEST_F(TaskReadsTest, HydrationCostsAFixedNumberOfQueries) {
  std::vector<TaskRow> rows;
  for (int i = 0; i < 50; ++i) {
    auto row = taskRow("t" + std::to_string(i));
    row.recurrenceRuleId = std::optional<std::string>("rule");
    addTask(row);
  }
  rows = db.tasks().select();
  rows.push_back(rows.front());  // the same row twice hydrates twice

  StatementCounter counter(db);
  EXPECT_TRUE(repository.hydrateTasks({}).empty());
  EXPECT_EQ(counter.statements(), 0);
  const auto tasks = repository.hydrateTasks(rows);
  EXPECT_LE(counter.statements(), 5);
  ASSERT_EQ(tasks.size(), 51u);
  EXPECT_EQ(tasks.front(), tasks.back());
}

}  // namespace
}  // namespace velmo
