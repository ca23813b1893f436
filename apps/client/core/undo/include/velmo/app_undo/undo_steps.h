#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/app_undo/undo_labels.h"
#include "velmo/app_undo/undo_storage.h"
#include "velmo/undo_history/undo_entry.h"

namespace velmo {

// The application's payload: the ids of the tasks a step touched.
using TaskIds = std::vector<std::string>;
using AppUndoEntry = UndoEntry<TaskIds>;

// A step over a receipt whose repository can write its before values back.
// Each applied run keeps the receipt of the restore, which reverses it in
// turn, so one step alternates between undo and redo. The repository decides
// staleness inside its transaction; a failure reaches the history, which
// keeps the step for "Try again".
template <class R>
class RowUndoStep : public std::enable_shared_from_this<RowUndoStep<R>> {
 public:
  using TaskIdsOf = std::function<TaskIds(const R&)>;

  static std::shared_ptr<RowUndoStep> create(UndoRestoreCall<R> restore, TaskIdsOf taskIdsOf, R receipt) {
    return std::shared_ptr<RowUndoStep>(new RowUndoStep(std::move(restore), std::move(taskIdsOf), std::move(receipt)));
  }
  virtual ~RowUndoStep() = default;

  AppUndoEntry entry(const UndoLabel& label) {
    UndoAction action = [self = this->shared_from_this()](UndoActionDone done) { self->run(std::move(done)); };
    return AppUndoEntry{label.text, label.report, action, action, taskIds(), nullptr};
  }

  const R& receipt() const { return receipt_; }
  TaskIds taskIds() const { return taskIdsOf_ ? taskIdsOf_(receipt_) : TaskIds{}; }

 protected:
  RowUndoStep(UndoRestoreCall<R> restore, TaskIdsOf taskIdsOf, R receipt)
      : receipt_(std::move(receipt)), restore_(std::move(restore)), taskIdsOf_(std::move(taskIdsOf)) {}

  R receipt_;

 private:
  void run(UndoActionDone done) {
    restore_(receipt_, [self = this->shared_from_this(), done = std::move(done)](UndoRestoreAnswer<R> answer) {
      if (!answer) return done(std::unexpected(failureError(answer.error())));
      if (auto* restored = std::get_if<UndoRestored<R>>(&*answer)) {
        self->receipt_ = std::move(restored->value);
        return done(UndoWrite::applied);
      }
      done(UndoWrite::stale);
    });
  }

  UndoRestoreCall<R> restore_;
  TaskIdsOf taskIdsOf_;
};

// Task status writes; can absorb later status receipts, which is how the
// completions of one batch become one step.
class TaskStatusUndoStep final : public RowUndoStep<TaskStatusReceipt> {
 public:
  static std::shared_ptr<TaskStatusUndoStep> create(UndoStorage& storage, TaskStatusReceipt receipt);

  // Status changes and repeat cycles of both receipts, the older first.
  void join(const TaskStatusReceipt& receipt);

 private:
  using RowUndoStep::RowUndoStep;
};

// Moves to and from Recently Deleted: deletes, and creations (duplicates,
// pastes, restores) whose undo moves the new items there. Exactly one of
// `grouped` and `active` is set; each applied run swaps them.
class TrashUndoStep : public std::enable_shared_from_this<TrashUndoStep> {
 public:
  // Items just moved to Recently Deleted.
  static std::shared_ptr<TrashUndoStep> trashed(const TrashGroupReceipt& receipt, UndoStorage& storage);
  // Items that are active now.
  static std::shared_ptr<TrashUndoStep> active(const std::vector<TrashItem>& items, UndoStorage& storage);

  // The entry names the step's own group set, so every group the step makes
  // later is found by a purge.
  AppUndoEntry entry(const UndoLabel& label);

  const UndoGroupIds& groupIds() const { return groupIds_; }

 private:
  TrashUndoStep(UndoStorage& storage, bool startsActive, TaskIds taskIds,
                std::optional<std::vector<TrashItem>> activeItems, std::optional<TrashGroupReceipt> grouped);

  void restore(UndoActionDone done);
  void trash(UndoActionDone done);

  UndoStorage& storage_;
  bool startsActive_;
  TaskIds taskIds_;
  UndoGroupIds groupIds_ = std::make_shared<std::set<std::string>>();
  std::optional<TrashGroupReceipt> grouped_;
  std::optional<std::vector<TrashItem>> active_;
};

// Row steps over the task repository.
std::shared_ptr<RowUndoStep<TaskFieldsReceipt>> taskFieldsUndoStep(UndoStorage& storage, TaskFieldsReceipt receipt);

}  // namespace velmo
