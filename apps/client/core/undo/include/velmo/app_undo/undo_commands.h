#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velmo/app_undo/task_list_selection_requests.h"
#include "velmo/app_undo/undo_steps.h"
#include "velmo/app_undo/workspace_write_feedback.h"
#include "velmo/undo_history/undo_history.h"

namespace velmo {

using AppUndoHistory = UndoHistory<TaskIds>;

// A repository write, run with the open account's core on the storage thread.
template <class R>
using StorageJob = std::function<Result<R, TaskFailure>(LocalDataCore&)>;

inline constexpr const char* kUndoStepToastId = "undo.step";
inline constexpr const char* kUndoErrorToastId = "undo.error";

// The open account's undo service, shared by every screen. Every undoable
// write goes through it: `writeRecorded` runs the write with the standard
// failure feedback and records the receipt as a step; or a screen that ran
// its write itself records the receipt with one of the `record…` calls.
// Undo and redo answer with toasts, a selection request for the touched
// tasks and a breadcrumb.
//
// Application thread only. Made shared: storage answers may arrive after the
// owner let go.
class UndoCommands : public std::enable_shared_from_this<UndoCommands> {
 public:
  static std::shared_ptr<UndoCommands> create(std::shared_ptr<AppUndoHistory> history, UndoStorage& storage,
                                              WorkspaceFeedback feedback,
                                              std::shared_ptr<TaskListSelectionRequests> selectionRequests);
  UndoCommands(const UndoCommands&) = delete;
  UndoCommands& operator=(const UndoCommands&) = delete;

  // -- Writes. `done` gets whether the first attempt succeeded. `record` runs
  // once for a first attempt that succeeded and once for every later
  // "Try again" that succeeds (the caller's `done` already had false then).

  template <class R>
  void writeRecorded(std::string failureMessage, StorageJob<R> write, std::function<void(const R&)> record,
                     std::function<void(bool)> done = {});

  // Records the receipt under the label that labelOf gives it.
  void writeTaskFields(std::string failureMessage, std::function<UndoLabel(const TaskFieldsReceipt&)> labelOf,
                       StorageJob<TaskFieldsReceipt> write, std::function<void(bool)> done = {});

  // Moves rows to Recently Deleted. `done` gets the recorded step's id (none
  // when the first attempt failed or deleted nothing). When a later
  // "Try again" succeeds, onRetryRecorded gets the id it recorded, so the
  // caller can still show its delete toast and leave the page.
  void writeDeleted(std::string failureMessage, StorageJob<TrashGroupReceipt> write,
                    std::function<void(std::optional<std::string>)> done,
                    std::function<void(const std::string&)> onRetryRecorded = {});

  // -- Recording. Each answers the new step's id, or none when nothing was recorded.

  std::optional<std::string> recordTaskFields(const UndoLabel& label, const TaskFieldsReceipt& receipt);
  // Completions and cancellations (joinable) fold into the open completion
  // batch's step; verb: "Complete", "Cancel", "Reopen".
  std::string recordTaskStatus(bool joinable, const TaskStatusReceipt& receipt, const std::string& verb);
  std::string recordStatusCorrection(const UndoLabel& label, const TaskStatusReceipt& receipt);
  std::optional<std::string> recordDelete(const TrashGroupReceipt& receipt);
  // Items made active by the write (created, duplicated, pasted, restored).
  std::string recordActive(const std::vector<TrashItem>& items, const UndoLabel& label);
  // Writes of the other rows, labelled from their receipts.
  std::optional<std::string> recordProjectWrite(const ProjectUndoReceipt& receipt);
  std::optional<std::string> recordAreaWrite(const AreaReceipt& receipt);
  std::optional<std::string> recordProjectSectionWrite(const ProjectSectionReceipt& receipt);
  std::optional<std::string> recordTagWrite(const TagsReceipt& receipt);
  std::optional<std::string> recordSmartListTaskOrderWrite(const SmartListTaskOrderReceipt& receipt);

  // -- Completion batch: the completions of one list page, one step while its
  // group stays open.
  void beginCompletionBatch(std::string toastId);
  void endCompletionBatch();
  // Undoes every step of the batch, newest first.
  void undoCompletionBatch(std::function<void()> done = {});

  // -- Toasts tied to steps: a tied toast goes when its step can no longer be undone.
  void tieToast(const std::string& stepId, const std::string& toastId);
  bool hasUndoStep(const std::string& stepId) const { return history_->hasUndoStep(stepId); }
  int claimCycleToast() { return ++cycleToastCount_; }
  // Forgets the steps that would restore groups deleted for good.
  void forgetGroups(const std::vector<std::string>& groupIds);

  // -- Undo and redo, for the keys, the Edit menu and the toasts' Undo buttons.
  void undo(std::function<void()> done = {});
  void redo(std::function<void()> done = {});
  void undoById(const std::string& stepId, std::function<void()> done = {});

  UndoHistoryState state() const { return history_->state(); }
  const std::shared_ptr<AppUndoHistory>& history() const { return history_; }

  void dispose() { changes_.cancel(); }

 private:
  using Outcome = AppUndoHistory::Outcome;

  UndoCommands(std::shared_ptr<AppUndoHistory> history, UndoStorage& storage, WorkspaceFeedback feedback,
               std::shared_ptr<TaskListSelectionRequests> selectionRequests);

  std::string record(const AppUndoEntry& entry);
  std::string recordStatusStep(const TaskStatusReceipt& receipt, const std::string& verb);
  template <class R, class Restore>
  std::optional<std::string> recordRows(const R& receipt, const UndoLabel& label, Restore restore,
                                        typename RowUndoStep<R>::TaskIdsOf taskIdsOf = {});
  void dismissGoneToasts();
  void report(const Outcome& outcome, UndoDirection direction);
  void breadcrumb(const std::string& kind, const AppUndoEntry& entry, const std::optional<std::string>& outcome);
  std::function<void(Outcome)> reporting(UndoDirection direction, std::function<void()> done);
  void retryFailed(const std::string& stepId, UndoDirection direction);

  std::shared_ptr<AppUndoHistory> history_;
  UndoStorage& storage_;
  WorkspaceFeedback feedback_;
  std::shared_ptr<TaskListSelectionRequests> selectionRequests_;
  Subscription changes_;
  std::vector<std::pair<std::string, std::string>> toastSteps_;  // toast id, step id; in tie order
  bool batchActive_ = false;
  std::optional<std::string> batchToastId_;
  std::optional<std::string> batchStepId_;
  std::shared_ptr<TaskStatusUndoStep> batchStep_;
  std::vector<std::string> batchStepIds_;
  int cycleToastCount_ = 0;
};

template <class R>
void UndoCommands::writeRecorded(std::string failureMessage, StorageJob<R> write, std::function<void(const R&)> record,
                                 std::function<void(bool)> done) {
  auto written = std::make_shared<std::optional<R>>();
  WorkspaceAttempt attempt = [storage = &storage_, write = std::move(write), written](WorkspaceAttemptDone answer) {
    runOnStorage<R>(*storage, write, [written, answer](StorageAnswer<R> result) {
      if (!result) return answer(std::unexpected(std::move(result.error())));
      *written = std::move(*result);
      answer({});
    });
  };
  auto recordWritten = [written, record] {
    if (*written && record) record(**written);
  };
  runWorkspaceWriteWith(std::move(failureMessage), std::move(attempt), feedback_, recordWritten,
                        [recordWritten, done = std::move(done)](bool ok) {
                          if (ok) recordWritten();
                          if (done) done(ok);
                        });
}

}  // namespace velmo
