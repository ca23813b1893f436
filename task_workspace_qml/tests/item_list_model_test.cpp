/*
 * Checks that ItemListModel turns section data into header, row, footer and separator entries, and
 * reports changes with fine-grained signals rather than resets. sections builds two selectable
 * sections from lists of item ids. keys reads each row's KeyRole, so whole layouts can be compared
 * as string lists.
 */
#include "velmo/task_workspace_qml/item_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

QVariantList sections(const QStringList& first, const QStringList& second) {
  return {QVariantMap{{"id", "s1"}, {"title", "One"}, {"itemIds", first}, {"isSelectable", true}},
          QVariantMap{{"id", "s2"}, {"title", "Two"}, {"itemIds", second}, {"isSelectable", true}}};
}

QStringList keys(const ItemListModel& model) {
  QStringList result;
  for (int i = 0; i < model.rowCount(); ++i) {
    result.append(model.data(model.index(i), ItemListModel::KeyRole).toString());
  }
  return result;
}

TEST(ItemListModelTest, NewSectionsChangeOnlyTheEntriesThatMoved) {
  ItemListModel model;
  // The tester fails the test at once on any inconsistent model signal or data.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setSections(sections({"a", "b", "c"}, {"d"}));
  ASSERT_EQ(keys(model), (QStringList{"sectionHeader:s1", "itemRow:a", "itemRow:b", "itemRow:c", "sectionFooter:s1",
                                      "sectionSeparator:s2", "sectionHeader:s2", "itemRow:d", "sectionFooter:s2"}));

  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  // a moves from s1 to s2 and e is new, so the expected signals are one move and one insertion,
  // with no removal or reset.
  model.setSections(sections({"b", "c"}, {"a", "d", "e"}));
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(removed.count(), 0);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(keys(model), (QStringList{"sectionHeader:s1", "itemRow:b", "itemRow:c", "sectionFooter:s1",
                                      "sectionSeparator:s2", "sectionHeader:s2", "itemRow:a", "itemRow:d", "itemRow:e",
                                      "sectionFooter:s2"}));
}

TEST(ItemListModelTest, ASelectionRepaintsOnlyTheRowsWhoseStateChanged) {
  ItemListModel model;
  model.setSections(sections({"a", "b", "c"}, {"d"}));
  model.tapRow("a", 0);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // A Ctrl tap adds to the selection. a, tapped first without modifiers, stays selected at index
  // 1, and the cursor goes to c at index 3, since index 0 is the s1 header.
  model.tapRow("c", Qt::ControlModifier);
  // c became selected and the cursor; a lost the cursor.
  QStringList rows;
  for (const auto& args : changed) rows.append(model.data(args.at(0).toModelIndex(), ItemListModel::EntryIdRole).toString());
  // A row can be reported more than once, so duplicates are dropped and the ids sorted before
  // comparing.
  rows.removeDuplicates();
  rows.sort();
  EXPECT_EQ(rows, (QStringList{"a", "c"}));
  EXPECT_TRUE(model.data(model.index(1), ItemListModel::SelectedRole).toBool());
  EXPECT_TRUE(model.data(model.index(3), ItemListModel::CursorRole).toBool());
}

}  // namespace
}  // namespace velmo
