/*
 * Links the task list's writes to the undo commands. Each record call forwards a receipt to
 * UndoCommands and turns the string step id it gets back into a number. Later calls use that
 * number to ask whether the step still exists, to undo it or to tie a toast to it. Completion
 * batches and cycle toasts are passed straight through. showWriteFailure sends a failed write
 * through the standard workspace feedback.
 */
#include "velmo/task_list_pane/undo_task_write_recorder.h"

#include "velmo/app_undo/undo_labels.h"

namespace velmo {

UndoTaskWriteRecorder::UndoTaskWriteRecorder(std::shared_ptr<UndoCommands> commands, WorkspaceFeedback feedback)
    : commands_(std::move(commands)), feedback_(std::move(feedback)) {}

void UndoTaskWriteRecorder::showWriteFailure(const TaskFailure& failure, const std::string& failureText,
                                             std::function<void()> retry) {
  // The standard feedback, over an attempt whose first run is the failure
  // the intent met; "Try again" runs the intent's own retry, which reports
  // its own outcome.
  auto first = std::make_shared<bool>(true);
  // The flag is shared, so copies of the attempt agree on which call is the first. Later calls run
  // the retry and then answer with success.
  WorkspaceAttempt attempt = [first, failure, retry = std::move(retry)](WorkspaceAttemptDone answer) {
    if (std::exchange(*first, false)) return answer(std::unexpected(failure));
    if (retry) retry();
    answer({});
  };
  runWorkspaceWriteWith(failureText, std::move(attempt), feedback_, {});
}

UndoStepId UndoTaskWriteRecorder::recordTaskStatus(const TaskStatusReceipt& receipt, const std::string& verb,
                                                   bool mayJoinBatch) {
  return numbered(commands_->recordTaskStatus(mayJoinBatch, receipt, verb));
}

UndoStepId UndoTaskWriteRecorder::recordStatusCorrection(const TaskStatusReceipt& receipt, const std::string& label,
                                                         const std::string& reportLabel) {
  return numbered(commands_->recordStatusCorrection(UndoLabel(label, reportLabel), receipt));
}

std::optional<UndoStepId> UndoTaskWriteRecorder::recordTaskFields(const TaskFieldsReceipt& receipt,
                                                                  const std::string& label) {
  // When the commands give back no step, the caller gets no number either.
  const auto step = commands_->recordTaskFields(label, receipt);
  if (!step) return std::nullopt;
  return numbered(*step);
}

std::string UndoTaskWriteRecorder::taskEditStepLabel(const TaskFieldsReceipt& receipt) {
  return velmo::taskEditStepLabel(receipt);
}

UndoStepId UndoTaskWriteRecorder::recordActive(const std::vector<TrashItem>& items, const std::string& label) {
  return numbered(commands_->recordActive(items, label));
}

UndoStepId UndoTaskWriteRecorder::recordDeleted(const TrashGroupReceipt& receipt) {
  const auto step = commands_->recordDelete(receipt);
  return step ? numbered(*step) : 0;  // 0 is never a step
}

// A number that was never handed out maps to no step, so this returns false; undoById and tieToast
// ignore such numbers.
bool UndoTaskWriteRecorder::hasUndoStep(UndoStepId id) const {
  const auto* step = stepIdOf(id);
  return step && commands_->hasUndoStep(*step);
}

void UndoTaskWriteRecorder::undoById(UndoStepId id) {
  if (const auto* step = stepIdOf(id)) commands_->undoById(*step);
}

void UndoTaskWriteRecorder::tieToast(const std::string& toastId, UndoStepId id) {
  if (const auto* step = stepIdOf(id)) commands_->tieToast(*step, toastId);
}

std::uint64_t UndoTaskWriteRecorder::claimCycleToast() {
  commands_->claimCycleToast();
  // Returns one more than the value from the previous call, after the commands have been told to
  // claim.
  return ++cycleToast_;
}

void UndoTaskWriteRecorder::beginCompletionBatch(const std::string& toastId) { commands_->beginCompletionBatch(toastId); }
void UndoTaskWriteRecorder::endCompletionBatch() { commands_->endCompletionBatch(); }
void UndoTaskWriteRecorder::undoCompletionBatch(std::function<void()> done) {
  commands_->undoCompletionBatch(std::move(done));
}

UndoStepId UndoTaskWriteRecorder::numbered(const std::string& stepId) {
  // try_emplace keeps the existing number for a step id seen before. Recording "s1" twice returns
  // the same number and uses up next_ only once. stepIds_ holds the reverse map.
  const auto [at, added] = numbers_.try_emplace(stepId, next_);
  if (added) stepIds_.emplace(next_++, stepId);
  return at->second;
}

const std::string* UndoTaskWriteRecorder::stepIdOf(UndoStepId id) const {
  const auto found = stepIds_.find(id);
  return found == stepIds_.end() ? nullptr : &found->second;
}

}  // namespace velmo
