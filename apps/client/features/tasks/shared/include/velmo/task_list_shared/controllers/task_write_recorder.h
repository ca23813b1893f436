#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/receipts/task_fields_receipt.h"
#include "velmo/tasks/receipts/task_status_receipt.h"

namespace velmo {

using UndoStepId = std::uint64_t;

// What the list writes need of the undo service: show a failed write (with
// "Try again"), record a succeeded one as a labelled step, and the ties
// between steps and toasts. The undo service implements it; the receipts it
// is given undo through the repositories it reaches itself. UI thread only.
class TaskWriteRecorder {
 public:
  virtual ~TaskWriteRecorder() = default;

  // A validation failure shows its own message, a task that is gone "That
  // Task is no longer available.", anything else the failure text with a
  // "Try again" action that calls `retry`.
  virtual void showWriteFailure(const TaskFailure& failure, const std::string& failureText,
                                std::function<void()> retry) = 0;

  // A status write under "<verb> …" (the service words the label from the
  // receipt); may join the open completion batch. Gives the step holding it.
  virtual UndoStepId recordTaskStatus(const TaskStatusReceipt& receipt, const std::string& verb, bool mayJoinBatch) = 0;
  // A status write that never joins a batch. `reportLabel` is what reports
  // and breadcrumbs carry instead of the label: it holds no task title.
  virtual UndoStepId recordStatusCorrection(const TaskStatusReceipt& receipt, const std::string& label,
                                            const std::string& reportLabel) = 0;
  // A field write; nothing is recorded for an empty receipt.
  virtual std::optional<UndoStepId> recordTaskFields(const TaskFieldsReceipt& receipt, const std::string& label) = 0;
  // The label of an edit of one task's details, from what it changed.
  virtual std::string taskEditStepLabel(const TaskFieldsReceipt& receipt) = 0;
  // Created tasks: undoing the step moves them to Recently Deleted.
  virtual UndoStepId recordActive(const std::vector<TrashItem>& items, const std::string& label) = 0;
  // A move to Recently Deleted.
  virtual UndoStepId recordDeleted(const TrashGroupReceipt& receipt) = 0;

  virtual bool hasUndoStep(UndoStepId id) const = 0;
  virtual void undoById(UndoStepId id) = 0;
  // The toast is dismissed once the step has left the undo stack.
  virtual void tieToast(const std::string& toastId, UndoStepId id) = 0;
  // Numbers repeat-cycle announcements: only the newest may show.
  virtual std::uint64_t claimCycleToast() = 0;
  virtual std::uint64_t currentCycleToast() const = 0;

  virtual void beginCompletionBatch(const std::string& toastId) = 0;
  virtual void endCompletionBatch() = 0;
  virtual void undoCompletionBatch(std::function<void()> done) = 0;
};

// A toast of the list writes.
struct TaskListToast {
  std::string id;
  std::string title;
  std::string actionLabel;
  std::function<void()> action;
  std::optional<std::chrono::milliseconds> duration;
};

// The app's toasts; a toast replaces a shown one with the same id.
class TaskListToasts {
 public:
  virtual ~TaskListToasts() = default;
  virtual void show(TaskListToast toast) = 0;
};

}  // namespace velmo
