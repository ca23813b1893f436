/*
 * Declares the undo-backed write recorder for the task list. The constructor takes the shared undo
 * commands and the feedback used for failures, and the TaskWriteRecorder overrides are its only
 * entry points. Inside, two maps and a counter translate between the undo service's string step
 * ids and the numeric UndoStepId values the list code holds. A separate counter tracks the
 * completion-toast cycle.
 */
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "velmo/app_undo/undo_commands.h"
#include "velmo/task_list_shared/controllers/task_write_recorder.h"

namespace velmo {

// The list writes' recorder over the open account's undo service: every
// recorded write is one labelled step of `UndoCommands`, failures show the
// standard write-error toast. Step ids are the service's texts, numbered
// here for the list code.
class UndoTaskWriteRecorder final : public TaskWriteRecorder {
 public:
  UndoTaskWriteRecorder(std::shared_ptr<UndoCommands> commands, WorkspaceFeedback feedback);

  void showWriteFailure(const TaskFailure& failure, const std::string& failureText,
                        std::function<void()> retry) override;
  UndoStepId recordTaskStatus(const TaskStatusReceipt& receipt, const std::string& verb, bool mayJoinBatch) override;
  UndoStepId recordStatusCorrection(const TaskStatusReceipt& receipt, const std::string& label,
                                    const std::string& reportLabel) override;
  std::optional<UndoStepId> recordTaskFields(const TaskFieldsReceipt& receipt, const std::string& label) override;
  std::string taskEditStepLabel(const TaskFieldsReceipt& receipt) override;
  UndoStepId recordActive(const std::vector<TrashItem>& items, const std::string& label) override;
  UndoStepId recordDeleted(const TrashGroupReceipt& receipt) override;
  bool hasUndoStep(UndoStepId id) const override;
  void undoById(UndoStepId id) override;
  void tieToast(const std::string& toastId, UndoStepId id) override;
  std::uint64_t claimCycleToast() override;
  std::uint64_t currentCycleToast() const override { return cycleToast_; }
  void beginCompletionBatch(const std::string& toastId) override;
  void endCompletionBatch() override;
  void undoCompletionBatch(std::function<void()> done) override;

 private:
  // Gives the number for a service step id. numbers_ and stepIds_ below hold the two directions of
  // that pairing.
  UndoStepId numbered(const std::string& stepId);
  // The reverse lookup, from a number the list code hands back to the service's step id. It
  // answers a pointer into stepIds_.
  const std::string* stepIdOf(UndoStepId id) const;

  std::shared_ptr<UndoCommands> commands_;
  WorkspaceFeedback feedback_;
  // Forward map from a service step id to its number.
  std::unordered_map<std::string, UndoStepId> numbers_;
  // Reverse map, from a number back to its service step id.
  std::unordered_map<UndoStepId, std::string> stepIds_;
  // The first number available to hand out is 1.
  UndoStepId next_ = 1;
  // currentCycleToast reads this directly. It starts at 0.
  std::uint64_t cycleToast_ = 0;
};

}  // namespace velmo
