/*
 * Checks that TaskEditorChecklistModel reconciles rows by local id across inserts, moves, removals
 * and title changes, under a QAbstractItemModelTester that fails fatally on any inconsistent model
 * signal.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "velmo/task_editor_quick/task_editor_checklist_model.h"

namespace velmo {
namespace {

// Builds a row with only an id and a title; the middle field stays empty.
TaskEditorChecklistRow row(const std::string& id, const std::string& title = {}) { return {id, std::nullopt, title}; }

std::vector<std::string> ids(const TaskEditorChecklistModel& model) {
  std::vector<std::string> out;
  for (int i = 0; i < model.rowCount(); ++i) {
    out.push_back(model.data(model.index(i), TaskEditorChecklistModel::LocalIdRole).toString().toStdString());
  }
  return out;
}

TEST(ChecklistModel, UpdatesByLocalIdKeepingRowsThatStay) {
  TaskEditorChecklistModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  int inserts = 0;
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });

  model.update({row("a"), row("b"), row("c")});
  // Filling an empty model raises one insert signal per row.
  EXPECT_EQ(inserts, 3);
  for (const auto& next : std::vector<std::vector<TaskEditorChecklistRow>>{
           {row("a"), row("x"), row("b"), row("c")},  // insert
           {row("b"), row("a"), row("x"), row("c")},  // move
           {row("b"), row("c")},                      // removes
           {row("c", "typed"), row("b")},             // move and change
           {},
       }) {
    // After each update the ids must match the new order exactly, with the empty list last.
    model.update(next);
    std::vector<std::string> expected;
    for (const auto& r : next) expected.push_back(r.localId);
    EXPECT_EQ(ids(model), expected);
  }
  // A title change on a row that stays must reach its TitleRole data.
  model.update({row("c", "typed")});
  EXPECT_EQ(model.data(model.index(0), TaskEditorChecklistModel::TitleRole).toString(), "typed");
}

}  // namespace
}  // namespace velmo
