/*
 * Checks the model against a real AccountUndo with inline schedulers. Storage and UI work
 * therefore run at once, and the model's state is current right after each call.
 */
#include "velmo/app_commands_quick/undo_history_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "velmo/base/worker_thread.h"

namespace velmo {
namespace {

TEST(UndoHistoryModelTest, TitlesFollowTheHistoryTheFocusAndTheAccount) {
  InlineScheduler storageThread;
  InlineScheduler uiThread;
  UndoStorage storage(storageThread, uiThread, [] { return std::make_unique<LocalDataCore>(); });
  AccountUndo undo(storage, {std::make_shared<AppToasts>(), std::make_shared<DiscardedDiagnostics>()},
                   std::make_shared<TaskListSelectionRequests>());
  UndoHistoryModel model;
  model.follow(undo);
  // The spy starts after follow, so only the changes made after that are counted.
  QSignalSpy changes(&model, &UndoHistoryModel::stateChanged);
  EXPECT_FALSE(model.canUndo());
  EXPECT_EQ(model.undoTitle(), "Undo");

  undo.commands()->recordActive({TrashItem{TrashItemKind::task, "t", std::nullopt, std::nullopt}}, "Complete Task");
  EXPECT_TRUE(model.canUndo());
  EXPECT_EQ(model.undoTitle(), "Undo Complete Task");
  EXPECT_EQ(model.redoTitle(), "Redo");
  model.setInTextField(true);
  EXPECT_EQ(model.undoTitle(), "Undo");
  // Two signals: one for recording "Complete Task" and one for entering the text field.
  EXPECT_EQ(changes.count(), 2);

  // Opening another account brings new commands. The model attaches their empty history, which is
  // one more change.
  undo.onSessionState(AccountOpen{"b"});
  EXPECT_FALSE(model.canUndo());
  EXPECT_EQ(changes.count(), 3);
}

}  // namespace
}  // namespace velmo
