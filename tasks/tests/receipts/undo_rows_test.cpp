/*
 * Checks the undo bookkeeping for row edits. diffUndoRows pairs before and after snapshots keyed
 * by row id into changes, and each change lists the fields it touched. isStaleAgainst compares a
 * current row with the change's after state on those fields only. The receipt tests cover how
 * TaskStatusReceipt and TaskFieldsReceipt gather task ids, when they count as empty, and how field
 * differences are ordered.
 */
#include "velmo/tasks/receipts/undo_rows.h"

#include <gtest/gtest.h>

#include "velmo/tasks/receipts/task_status_receipt.h"

namespace velmo {
namespace {

using Snapshot = UndoRowSnapshot<TagUndoField>;

// All five tag fields are set, so snapshots differ only where a test passes a different name or
// color. Parent and shortcut are SQL nulls and the sort key is fixed.
Snapshot tagRow(const char* name, const char* color) {
  return Snapshot{{{TagUndoField::name, name},
                   {TagUndoField::parentTagId, SqlValue()},
                   {TagUndoField::shortcut, SqlValue()},
                   {TagUndoField::color, color},
                   {TagUndoField::sortKey, "00000000000000000001"}}};
}

TEST(UndoRowsTest, DiffVisitsBeforeRowsThenNewRowsAndDropsUnchanged) {
  EXPECT_TRUE(diffUndoRows<TagUndoField>({}, {}).empty());
  const UndoRowSnapshots<TagUndoField> before{{"a", tagRow("A", "red")}, {"b", tagRow("B", "red")}};
  const UndoRowSnapshots<TagUndoField> after{{"b", tagRow("B2", "red")}, {"c", tagRow("C", "red")}};
  // Changes come as removals and edits in before order, then creations. Here a is removed, b is
  // renamed from B to B2 with its color unchanged, and c is created.
  const auto changes = diffUndoRows(before, after);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].id, "a");
  EXPECT_EQ(changes[0].after, std::nullopt);
  EXPECT_EQ(changes[1].fields(), std::vector<TagUndoField>{TagUndoField::name});
  EXPECT_EQ(changes[2].before, std::nullopt);
  EXPECT_EQ(changes[2].fields().size(), 5u);  // a creation changes every field

  EXPECT_TRUE(diffUndoRows<TagUndoField>({{"a", tagRow("A", "red")}}, {{"a", tagRow("A", "red")}}).empty());
}

TEST(UndoRowsTest, StalenessComparesOnlyTheTouchedFields) {
  const UndoRowChange<TagUndoField> rename{"t", tagRow("Home", "red"), tagRow("House", "red")};
  // The rename touched only name, so a different color does not make it stale, but another name or
  // a vanished row does. A removal is stale once the row exists again.
  EXPECT_FALSE(rename.isStaleAgainst(tagRow("House", "blue")));
  EXPECT_TRUE(rename.isStaleAgainst(tagRow("Work", "red")));
  EXPECT_TRUE(rename.isStaleAgainst(std::nullopt));

  const UndoRowChange<TagUndoField> removal{"t", tagRow("Home", "red"), std::nullopt};
  EXPECT_TRUE(removal.isStaleAgainst(tagRow("Home", "red")));
  EXPECT_FALSE(removal.isStaleAgainst(std::nullopt));
}

TEST(UndoRowsTest, ReceiptIdsAndFinishComparison) {
  TaskStatusReceipt receipt;
  receipt.changes.push_back({.taskId = "t1"});
  receipt.cycles.push_back({.taskId = "t1"});
  // Status receipt ids are not deduplicated: change ids come first, then cycle ids, with repeats
  // kept.
  EXPECT_EQ(receipt.taskIds(), (std::vector<std::string>{"t1", "t1"}));
  EXPECT_FALSE(receipt.isEmpty());
  EXPECT_TRUE(TaskStatusReceipt{}.isEmpty());

  const TaskFinishFields a{TaskStatus::completed, "x", std::nullopt, std::nullopt, "u1"};
  TaskFinishFields b = a;
  b.updatedAt = "u2";
  // sameFinish ignores updatedAt, while equality compares it.
  EXPECT_TRUE(a.sameFinish(b));
  EXPECT_NE(a, b);
  EXPECT_EQ(toString(ChecklistUndoField::title), "ChecklistUndoField.title");
}

}  // namespace
}  // namespace velmo

#include "velmo/tasks/receipts/task_fields_receipt.h"

namespace velmo {
namespace {

TEST(TaskFieldsReceiptTest, DifferencesFollowDeclarationOrderAndListOrder) {
  TaskFieldValues a{.title = "A", .sortKey = "1", .tags = {"a", "b"}};
  TaskFieldValues b = a;
  EXPECT_TRUE(a.differencesTo(b).empty());
  b.tags = {"b", "a"};
  b.title = "B";
  // Differences come in field declaration order, so title comes before tags even though tags was
  // changed first. Reordering a list counts as a change.
  EXPECT_EQ(a.differencesTo(b), (std::vector<TaskUndoField>{TaskUndoField::title, TaskUndoField::tags}));
}

TEST(TaskFieldsReceiptTest, TaskIdsAreDistinctAcrossFieldAndChecklistChanges) {
  auto line = [](const char* taskId) {
    return UndoRowSnapshot<ChecklistUndoField>{{{ChecklistUndoField::taskId, taskId}, {ChecklistUndoField::title, "x"}}};
  };
  TaskFieldsReceipt receipt;
  receipt.changes.push_back({.taskId = "t1"});
  receipt.checklistChanges.push_back({"c1", line("t1"), std::nullopt});
  receipt.checklistChanges.push_back({"c2", std::nullopt, line("t2")});
  receipt.checklistChanges.push_back({"c3", line("t1"), line("t1")});
  // Unlike the status receipt, these ids are distinct and in first-seen order. They are taken from
  // field changes and from whichever checklist snapshot exists, before or after.
  EXPECT_EQ(receipt.taskIds(), (std::vector<std::string>{"t1", "t2"}));
  EXPECT_TRUE(TaskFieldsReceipt{}.isEmpty());
  EXPECT_TRUE(ProjectUndoReceipt{}.isEmpty());
}

}  // namespace
}  // namespace velmo
