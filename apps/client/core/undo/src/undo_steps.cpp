/*
 * Builds undo steps that replay storage receipts. Row and status steps pair a receipt with a
 * restore job that runs on the core, plus a function that lists the task ids the step touches; a
 * TaskStatusUndoStep can also take in later status receipts through join. TrashUndoStep moves a
 * set of items between live and Recently Deleted. It holds either the live items or the trash
 * group receipt, never both, and each successful trash or restore swaps which one it holds, so the
 * same step serves both undo and redo.
 */
#include "velmo/app_undo/undo_steps.h"

#include <utility>

namespace velmo {


// The restore lambda runs on the core with the stored receipt; the second lambda reports which
// tasks the step touches.
std::shared_ptr<RowUndoStep<TaskFieldsReceipt>> taskFieldsUndoStep(UndoStorage& storage, TaskFieldsReceipt receipt) {
  return RowUndoStep<TaskFieldsReceipt>::create(
      restoreThrough<TaskFieldsReceipt>(
          storage, [](LocalDataCore& core, const TaskFieldsReceipt& r) { return core.tasks->restoreTaskFields(r); }),
      [](const TaskFieldsReceipt& r) { return r.taskIds(); }, std::move(receipt));
}

std::shared_ptr<TaskStatusUndoStep> TaskStatusUndoStep::create(UndoStorage& storage, TaskStatusReceipt receipt) {
  auto restore = restoreThrough<TaskStatusReceipt>(
      storage, [](LocalDataCore& core, const TaskStatusReceipt& r) { return core.tasks->restoreTaskStatuses(r); });
  // Wired the same way as the row step, but as its own type so that join can extend its receipt
  // later.
  return std::shared_ptr<TaskStatusUndoStep>(new TaskStatusUndoStep(
      std::move(restore), [](const TaskStatusReceipt& r) { return r.taskIds(); }, std::move(receipt)));
}

// Appends rather than merges: a task completed twice gets two change rows, and cycles grow the
// same way, so statusWriteLabel sees every cycle the joined step holds.
void TaskStatusUndoStep::join(const TaskStatusReceipt& receipt) {
  receipt_.changes.insert(receipt_.changes.end(), receipt.changes.begin(), receipt.changes.end());
  receipt_.cycles.insert(receipt_.cycles.end(), receipt.cycles.begin(), receipt.cycles.end());
}

TrashUndoStep::TrashUndoStep(UndoStorage& storage, bool startsActive, TaskIds taskIds,
                             std::optional<std::vector<TrashItem>> activeItems,
                             std::optional<TrashGroupReceipt> grouped)
    : storage_(storage),
      startsActive_(startsActive),
      taskIds_(std::move(taskIds)),
      grouped_(std::move(grouped)),
      active_(std::move(activeItems)) {
  // The group id is recorded so the step can be matched when that group is forgotten; an empty id
  // is not recorded.
  if (grouped_ && !grouped_->trashGroupId.empty()) groupIds_->insert(grouped_->trashGroupId);
}

std::shared_ptr<TrashUndoStep> TrashUndoStep::trashed(const TrashGroupReceipt& receipt, UndoStorage& storage) {
  // A step for a deletion that has already happened: it holds the trash receipt and starts in the
  // trashed state.
  return std::shared_ptr<TrashUndoStep>(new TrashUndoStep(storage, false, receipt.taskIds(), std::nullopt, receipt));
}

// A step for items that are live now, such as a new task; only items of kind task go into the id
// list.
std::shared_ptr<TrashUndoStep> TrashUndoStep::active(const std::vector<TrashItem>& items, UndoStorage& storage) {
  TaskIds taskIds;
  for (const auto& item : items) {
    if (item.kind == TrashItemKind::task) taskIds.push_back(item.id);
  }
  return std::shared_ptr<TrashUndoStep>(new TrashUndoStep(storage, true, std::move(taskIds), items, std::nullopt));
}

AppUndoEntry TrashUndoStep::entry(const UndoLabel& label) {
  UndoAction trash = [self = shared_from_this()](UndoActionDone done) { self->trash(std::move(done)); };
  UndoAction restore = [self = shared_from_this()](UndoActionDone done) { self->restore(std::move(done)); };
  // startsActive_ sets the direction: for live items undo trashes and redo restores, and for
  // trashed items it is the other way round. Both closures hold the step, so it lives as long as
  // the entry does.
  return AppUndoEntry{label.text, label.report, startsActive_ ? trash : restore, startsActive_ ? restore : trash,
                      taskIds_, groupIds_};
}

void TrashUndoStep::restore(UndoActionDone done) {
  // With no group receipt the items are already live, so the step answers stale without touching
  // storage.
  if (!grouped_) return done(UndoWrite::stale);
  // The answer callback holds the step alive until storage replies.
  runOnStorage<TrashRestoreResult>(
      storage_, [receipt = *grouped_](LocalDataCore& core) { return core.recentlyDeleted->restoreTrashGroup(receipt); },
      [self = shared_from_this(), done = std::move(done)](StorageAnswer<TrashRestoreResult> answer) {
        if (!answer) return done(std::unexpected(failureError(answer.error())));
        auto* restored = std::get_if<TrashRestored>(&*answer);
        // Any result other than TrashRestored leaves the step's state untouched and answers stale.
        if (!restored) return done(UndoWrite::stale);
        // Keeping the restored items lets the next trash call act on exactly what came back.
        self->active_ = std::move(restored->items);
        self->grouped_.reset();
        done(UndoWrite::applied);
      });
}

void TrashUndoStep::trash(UndoActionDone done) {
  if (!active_) return done(UndoWrite::stale);
  runOnStorage<TrashAgainResult>(
      storage_, [items = *active_](LocalDataCore& core) { return core.recentlyDeleted->trashAgain(items); },
      [self = shared_from_this(), done = std::move(done)](StorageAnswer<TrashAgainResult> answer) {
        if (!answer) return done(std::unexpected(failureError(answer.error())));
        auto* again = std::get_if<TrashedAgain>(&*answer);
        if (!again) return done(UndoWrite::stale);
        // Each re-trash makes a new group, so group ids accumulate; after one undo and redo of a
        // delete the step holds two, as the delete test checks.
        if (!again->receipt.trashGroupId.empty()) self->groupIds_->insert(again->receipt.trashGroupId);
        self->grouped_ = std::move(again->receipt);
        self->active_.reset();
        done(UndoWrite::applied);
      });
}

}  // namespace velmo
