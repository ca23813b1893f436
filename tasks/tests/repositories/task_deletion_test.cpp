/*
 * Tests deleteTasks. Each call puts its ids in one trash group, and repeated ids collapse. An
 * unknown id fails the whole call, and an empty list returns at once. Deleting a task that is
 * already trashed moves it to the new group.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"

namespace velmo {
namespace {

using testing::RepositoryFixture;
using testing::StatementCounter;

class TaskDeletionTest : public RepositoryFixture {
 protected:
  TaskDeletionTest() {
    addTask(taskRow("a"));
    addTask(taskRow("b"));
  }
};

TEST_F(TaskDeletionTest, RepeatedIdsMakeOneGroupWithOneItemEach) {
  // a, listed twice, gives one item, so there are two items. Each row takes the group id, and
  // deletedAt, updatedAt and the item's stamp all equal the current time. No item carries a
  // fingerprint.
  const auto receipt = repository.deleteTasks({"a", "b", "a"});
  ASSERT_TRUE(receipt.has_value()) << toString(receipt.error());
  ASSERT_EQ(receipt->items.size(), 2u);
  for (const auto& item : receipt->items) {
    const auto row = *repository.readTaskRow(item.id);
    EXPECT_EQ(row.trashGroupId, receipt->trashGroupId);
    EXPECT_EQ(item.deletedAt, row.deletedAt);
    EXPECT_EQ(row.updatedAt, row.deletedAt);
    EXPECT_EQ(row.deletedAt, nowText());
    EXPECT_FALSE(item.fingerprint);
  }
}

TEST_F(TaskDeletionTest, AnUnknownIdStampsNothing) {
  // Although a comes first and exists, the missing id refuses the call, and a gets no trash group.
  const auto receipt = repository.deleteTasks({"a", "nope"});
  ASSERT_FALSE(receipt.has_value());
  EXPECT_EQ(receipt.error(), TaskFailure(TaskNotFoundFailure{"task", "nope"}));
  EXPECT_FALSE(repository.readTaskRow("a")->trashGroupId);
}

TEST_F(TaskDeletionTest, NoIdsAnswerTheEmptyReceiptAtOnce) {
  StatementCounter counter(db);
  EXPECT_EQ(repository.deleteTasks({}), (Result<TrashGroupReceipt, TaskFailure>(TrashGroupReceipt{})));
  EXPECT_EQ(counter.statements(), 0);
}

TEST_F(TaskDeletionTest, EachCallIsItsOwnGroupAndATrashedTaskMovesToTheNewOne) {
  const auto first = repository.deleteTasks({"a", "b"});
  // A minute later, a is stamped again and moves to the second group, which leaves only b in the
  // first group.
  clock.advance(std::chrono::minutes{1});
  const auto second = repository.deleteTasks({"a"});
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_NE(first->trashGroupId, second->trashGroupId);
  EXPECT_EQ(repository.readTaskRow("a")->trashGroupId, second->trashGroupId);
  EXPECT_EQ(repository.readTaskRow("a")->deletedAt, nowText());
  EXPECT_EQ(db.select("SELECT 1 FROM tasks WHERE trash_group_id = ?", {first->trashGroupId}).size(), 1u);
}

}  // namespace
}  // namespace velmo
