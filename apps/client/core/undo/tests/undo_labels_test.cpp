/*
 * Checks the exact text that undo steps and menu titles get from the label functions. Each test
 * builds minimal receipts (task field changes, checklist rows, project rows, trash items, when
 * values) and compares the label string. The cases show which change names a step: a single
 * changed field gives a specific label, while mixed changes fall back to a general one. Count
 * labels drop the number only for exactly one task.
 */
#include "velmo/app_undo/undo_labels.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono;

// Both sides start with title "Old" and an empty repeat rule, and the after side is a copy changed
// by `edit`. So only the fields the lambda touches differ, and each case isolates its own change.
TaskFieldsChange change(std::function<void(TaskFieldValues&)> edit) {
  TaskFieldsChange c{"t", {}, {}};
  c.before.title = "Old";
  c.before.repeat = TaskRecurrenceRule{};
  c.after = c.before;
  edit(c.after);
  return c;
}

// A checklist row change for row "item", built from before and after field/value pairs.
UndoRowChange<ChecklistUndoField> checklistRow(std::vector<std::pair<ChecklistUndoField, SqlValue>> before,
                                               std::vector<std::pair<ChecklistUndoField, SqlValue>> after) {
  return {"item", UndoRowSnapshot<ChecklistUndoField>{std::move(before)},
          UndoRowSnapshot<ChecklistUndoField>{std::move(after)}};
}

TEST(UndoLabelsTest, CountsAndStatusWrites) {
  // Zero still gets a number and the plural; only a count of one reads "Paste Task".
  EXPECT_EQ(undoCountLabel(0, "Move"), "Move 0 Tasks");
  EXPECT_EQ(undoCountLabel(1, "Paste"), "Paste Task");
  EXPECT_EQ(undoCountLabel(3, "Complete"), "Complete 3 Tasks");

  TaskStatusReceipt cycle;
  cycle.cycles.push_back(TaskCycleReceipt{"r", "rule", "o", {}, {}});
  // One cycle and no plain changes reads as a repeating task. Adding one status change makes two
  // entries, and the count label takes over: "Complete 2 Tasks".
  EXPECT_EQ(statusWriteLabel(cycle, "Complete"), "Complete Repeating Task");
  cycle.changes.push_back(TaskStatusChange{"a", {}, {}, std::nullopt});
  EXPECT_EQ(statusWriteLabel(cycle, "Complete"), "Complete 2 Tasks");

  const auto skip = taskSkipStepLabel("Water the plants");
  // The shown text names the task, while the report text stays generic.
  EXPECT_EQ(skip.text, "Skip Water the plants");
  EXPECT_EQ(skip.report, "Skip Task");
}

TEST(UndoLabelsTest, TaskEditsAreNamedByWhatChanged) {
  struct Case {
    std::string name;
    std::function<void(TaskFieldValues&)> edit;
    std::string label;
  };
  // A lone title or notes change gets its own label. Clearing the rule reads "Stop repeating". A
  // rule change plus a when change still reads "Change repeat". Any mix with the title, or a
  // deadline alone, reads "Edit Task".
  const std::vector<Case> cases = {
      {"title", [](auto& v) { v.title = "New"; }, "Rename Task"},
      {"notes", [](auto& v) { v.notes = "n"; }, "Edit Notes"},
      {"title and notes", [](auto& v) { v.title = "New"; v.notes = "n"; }, "Edit Task"},
      {"deadline", [](auto& v) { v.deadlineOn = "2026-01-09"; }, "Edit Task"},
      {"rule cleared", [](auto& v) { v.repeat.reset(); }, "Stop repeating"},
      {"rule and when", [](auto& v) { v.repeat->interval = 2; v.whenKind = TaskWhenKind::someday; }, "Change repeat"},
      {"rule and title", [](auto& v) { v.repeat.reset(); v.title = "New"; }, "Edit Task"},
  };
  for (const auto& c : cases) {
    TaskFieldsReceipt receipt{{change(c.edit)}, {}};
    EXPECT_EQ(taskEditStepLabel(receipt), c.label) << c.name;
  }

  const auto tick = checklistRow({{ChecklistUndoField::completedAt, SqlValue()}},
                                 {{ChecklistUndoField::completedAt, SqlValue("2026-01-05")}});
  const auto rename = checklistRow({{ChecklistUndoField::title, SqlValue("a")}},
                                   {{ChecklistUndoField::title, SqlValue("b")}});
  // A tick sets completedAt from null to a date. Two ticks read "Check Item", and a tick plus a
  // rename reads "Edit Checklist". Any task field change alongside checklist rows reads "Edit
  // Task".
  EXPECT_EQ(taskEditStepLabel(TaskFieldsReceipt{{}, {tick, tick}}), "Check Item");
  EXPECT_EQ(taskEditStepLabel(TaskFieldsReceipt{{}, {tick, rename}}), "Edit Checklist");
  EXPECT_EQ(taskEditStepLabel(TaskFieldsReceipt{{change([](auto& v) { v.title = "x"; })}, {tick}}), "Edit Task");
}

TEST(UndoLabelsTest, WhenAndMoveLabels) {
  // Today is 2026-01-05. A date on today, even in the evening slot, reads "Move to Today". No
  // date, an empty batch or a batch that includes tomorrow reads "Set When".
  const CalendarDay today = year{2026} / 1 / 5;
  const OptionalTaskWhen evening = TaskWhenDate{today, TaskWhenSlot::evening};
  const OptionalTaskWhen tomorrow = TaskWhenDate{year{2026} / 1 / 6, TaskWhenSlot::day};
  EXPECT_EQ(taskWhenStepLabel(today, evening), "Move to Today");
  EXPECT_EQ(taskWhenStepLabel(today, std::nullopt), "Set When");
  EXPECT_EQ(taskWhenBatchStepLabel(today, {evening, evening, evening}), "Move to Today");
  EXPECT_EQ(taskWhenBatchStepLabel(today, {evening, evening, evening, tomorrow}), "Set When");
  EXPECT_EQ(taskWhenBatchStepLabel(today, {}), "Set When");

  // A change to only sortKey reads as a reorder; a change to sectionId reads as a move.
  TaskFieldsReceipt reorder{{change([](auto& v) { v.sortKey = "9"; })}, {}};
  EXPECT_EQ(taskLayoutStepLabel(reorder), "Reorder Tasks");
  TaskFieldsReceipt move{{change([](auto& v) { v.sectionId = "s"; })}, {}};
  EXPECT_EQ(taskLayoutStepLabel(move), "Move Task");
}

TEST(UndoLabelsTest, RowAndTrashLabels) {
  using P = ProjectUndoField;
  auto projectWrite = [](std::vector<std::pair<P, SqlValue>> before, std::vector<std::pair<P, SqlValue>> after) {
    ProjectUndoReceipt r;
    r.project.changes.push_back({"p", UndoRowSnapshot<P>{std::move(before)}, UndoRowSnapshot<P>{std::move(after)}});
    return r;
  };
  EXPECT_EQ(projectStepLabel(projectWrite({{P::status, "active"}}, {{P::status, "completed"}})), "Complete Project");
  EXPECT_EQ(projectStepLabel(projectWrite({{P::status, "completed"}}, {{P::status, "active"}})), "Reopen Project");
  // Title and areaId both change here, and the label names the rename.
  EXPECT_EQ(projectStepLabel(projectWrite({{P::title, "a"}, {P::areaId, "x"}}, {{P::title, "b"}, {P::areaId, "y"}})),
            "Rename Project");
  EXPECT_EQ(projectStepLabel(projectWrite({{P::sortKey, "1"}}, {{P::sortKey, "2"}})), "Reorder Projects");

  auto item = [](TrashItemKind kind) { return TrashItem{kind, "x", std::nullopt, std::nullopt}; };
  using enum TrashItemKind;
  // In these batches the label names one kind: the area over a project and a task, and the smart
  // list over tasks. Only an all-task batch gets a count.
  EXPECT_EQ(trashStepLabel({item(project), item(area), item(task)}, "Delete"), "Delete Area");
  EXPECT_EQ(trashStepLabel({item(task), item(task), item(smartList)}, "Delete"), "Delete Smart List");
  EXPECT_EQ(trashStepLabel({item(task), item(task)}, "Restore"), "Restore 2 Tasks");
}

TEST(UndoLabelsTest, MenuTitlesArePlainInATextFieldOrWithNothingToRun) {
  const UndoHistoryState state{"Complete Task", "Move Task", true};
  EXPECT_EQ(UndoMenuTitles::undo(state, false), "Undo Complete Task");
  EXPECT_EQ(UndoMenuTitles::redo(state, false), "Redo Move Task");
  // Inside a text field the titles stay plain, even when labels exist.
  EXPECT_EQ(UndoMenuTitles::undo(state, true), "Undo");
  EXPECT_EQ(UndoMenuTitles::redo(state, true), "Redo");
  // A default state, with nothing to undo, also gives the plain title.
  EXPECT_EQ(UndoMenuTitles::undo(UndoHistoryState{}, false), "Undo");
}

}  // namespace
}  // namespace velmo
