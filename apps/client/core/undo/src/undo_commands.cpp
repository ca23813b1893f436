/*
 * Turns the receipts of finished writes into undo steps in the history and runs undo and redo with
 * user feedback. Each recorded step gets a breadcrumb carrying its report label and capped id
 * lists. During a completion batch, joinable status writes merge into one step held as the
 * history's open group, and the batch toast is tied to that step. Every undo or redo answer passes
 * through reporting, which dismisses toasts whose steps have left the history, shows the outcome,
 * selects the touched tasks and then calls the caller's done.
 */
#include "velmo/app_undo/undo_commands.h"

#include <algorithm>
#include <set>
#include <utility>

namespace velmo {

namespace {

// Cap on ids per breadcrumb list; with 35 task ids, firstIds keeps the first 20, and with 3 it
// keeps all 3.
constexpr std::size_t kBreadcrumbIds = 20;

std::vector<std::string> firstIds(const std::vector<std::string>& ids) {
  return {ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), kBreadcrumbIds))};
}

}  // namespace

std::shared_ptr<UndoCommands> UndoCommands::create(std::shared_ptr<AppUndoHistory> history, UndoStorage& storage,
                                                   WorkspaceFeedback feedback,
                                                   std::shared_ptr<TaskListSelectionRequests> selectionRequests) {
  std::shared_ptr<UndoCommands> commands(
      new UndoCommands(std::move(history), storage, std::move(feedback), std::move(selectionRequests)));
  // The subscription is made once the shared pointer exists and holds only a weak pointer, so the
  // history's stream does not keep the commands alive, and a change after they are gone does
  // nothing.
  commands->changes_ = commands->history_->stateChanges().subscribe(
      [weak = std::weak_ptr<UndoCommands>(commands)](const UndoHistoryState&) {
        if (auto self = weak.lock()) self->dismissGoneToasts();
      });
  return commands;
}

UndoCommands::UndoCommands(std::shared_ptr<AppUndoHistory> history, UndoStorage& storage, WorkspaceFeedback feedback,
                           std::shared_ptr<TaskListSelectionRequests> selectionRequests)
    : history_(std::move(history)),
      storage_(storage),
      feedback_(std::move(feedback)),
      selectionRequests_(std::move(selectionRequests)) {}

void UndoCommands::writeTaskFields(std::string failureMessage,
                                   std::function<UndoLabel(const TaskFieldsReceipt&)> labelOf,
                                   StorageJob<TaskFieldsReceipt> write, std::function<void(bool)> done) {
  writeRecorded<TaskFieldsReceipt>(
      std::move(failureMessage), std::move(write),
      [weak = weak_from_this(), labelOf = std::move(labelOf)](const TaskFieldsReceipt& receipt) {
        // Runs only after a successful write; the weak pointer makes a write that answers after
        // these commands are gone record nothing.
        if (auto self = weak.lock()) self->recordTaskFields(labelOf(receipt), receipt);
      },
      std::move(done));
}

void UndoCommands::writeDeleted(std::string failureMessage, StorageJob<TrashGroupReceipt> write,
                                std::function<void(std::optional<std::string>)> done,
                                std::function<void(const std::string&)> onRetryRecorded) {
  // The first attempt's answer comes before any retry can run: until then a
  // recorded id belongs to the caller's `done`, after it to onRetryRecorded.
  auto answered = std::make_shared<bool>(false);
  // Holds the step id of the first attempt until `done` runs; an empty receipt gives no id.
  auto firstId = std::make_shared<std::optional<std::string>>();
  writeRecorded<TrashGroupReceipt>(
      std::move(failureMessage), std::move(write),
      [weak = weak_from_this(), answered, firstId, onRetryRecorded](const TrashGroupReceipt& receipt) {
        auto self = weak.lock();
        if (!self) return;
        auto id = self->recordDelete(receipt);
        // Before the first answer the id goes to `done`; a step recorded by a later "Try again" is
        // reported through onRetryRecorded, and only when an id was made.
        if (!*answered) {
          *firstId = id;
        } else if (id && onRetryRecorded) {
          onRetryRecorded(*id);
        }
      },
      [answered, firstId, done = std::move(done)](bool ok) {
        *answered = true;
        // A failed first attempt answers nullopt, and so does a successful one whose receipt had
        // no items.
        if (done) done(ok ? *firstId : std::nullopt);
      });
}

// The breadcrumb goes out before the history takes the entry; the returned id is the history's
// step id.
std::string UndoCommands::record(const AppUndoEntry& entry) {
  breadcrumb("record", entry, std::nullopt);
  return history_->record(entry);
}

std::optional<std::string> UndoCommands::recordTaskFields(const UndoLabel& label, const TaskFieldsReceipt& receipt) {
  // An empty receipt records nothing, so the history never holds a step that would change nothing.
  if (receipt.isEmpty()) return std::nullopt;
  return record(taskFieldsUndoStep(storage_, receipt)->entry(label));
}

std::string UndoCommands::recordStatusStep(const TaskStatusReceipt& receipt, const std::string& verb) {
  return record(TaskStatusUndoStep::create(storage_, receipt)->entry(statusWriteLabel(receipt, verb)));
}

std::string UndoCommands::recordTaskStatus(bool joinable, const TaskStatusReceipt& receipt, const std::string& verb) {
  // Outside a batch, for a write that cannot join, or for a receipt with no changes, the write
  // becomes its own step.
  if (!batchActive_ || !joinable || receipt.changes.empty()) return recordStatusStep(receipt, verb);
  // Joins only while the batch step is still the history's open group; otherwise a fresh step is
  // started and opened below, so one batch can leave several steps, all listed in batchStepIds_.
  if (batchStep_ && batchStepId_ && history_->openGroupId() == batchStepId_) {
    batchStep_->join(receipt);
    // The label is recomputed from the merged receipt, and the group's label, report and task ids
    // are replaced with it.
    const std::string label = statusWriteLabel(batchStep_->receipt(), verb);
    history_->extendGroup(label, label, batchStep_->taskIds());
    return *batchStepId_;
  }
  auto step = TaskStatusUndoStep::create(storage_, receipt);
  const auto id = record(step->entry(statusWriteLabel(receipt, verb)));
  history_->openGroup(id);
  batchStep_ = step;
  batchStepId_ = id;
  batchStepIds_.push_back(id);
  // tieToast replaces an existing tie, so the batch toast always follows the batch's newest step.
  if (batchToastId_) tieToast(id, *batchToastId_);
  return id;
}

std::string UndoCommands::recordStatusCorrection(const UndoLabel& label, const TaskStatusReceipt& receipt) {
  return record(TaskStatusUndoStep::create(storage_, receipt)->entry(label));
}

std::optional<std::string> UndoCommands::recordDelete(const TrashGroupReceipt& receipt) {
  // A delete that moved nothing records no step and gives no id.
  if (receipt.items.empty()) return std::nullopt;
  return record(TrashUndoStep::trashed(receipt, storage_)->entry(trashStepLabel(receipt.items, "Delete")));
}

std::string UndoCommands::recordActive(const std::vector<TrashItem>& items, const UndoLabel& label) {
  return record(TrashUndoStep::active(items, storage_)->entry(label));
}

template <class R, class Restore>
std::optional<std::string> UndoCommands::recordRows(const R& receipt, const UndoLabel& label, Restore restore,
                                                    typename RowUndoStep<R>::TaskIdsOf taskIdsOf) {
  if (receipt.isEmpty()) return std::nullopt;
  // The restore runs on the storage thread through restoreThrough; without taskIdsOf the step's
  // payload is empty.
  return record(
      RowUndoStep<R>::create(restoreThrough<R>(storage_, restore), std::move(taskIdsOf), receipt)->entry(label));
}

std::optional<std::string> UndoCommands::recordProjectWrite(const ProjectUndoReceipt& receipt) {
  return recordRows(receipt, projectStepLabel(receipt), [](LocalDataCore& core, const ProjectUndoReceipt& r) {
    // A core without this repository makes required throw, which runOnStorage turns into a failure
    // answer, so the undo run still hears back.
    return required(core.projects).restoreProjectWrite(r);
  });
}

std::optional<std::string> UndoCommands::recordAreaWrite(const AreaReceipt& receipt) {
  return recordRows(receipt, areaStepLabel(receipt), [](LocalDataCore& core, const AreaReceipt& r) {
    return required(core.areas).restoreAreaFields(r);
  });
}

std::optional<std::string> UndoCommands::recordProjectSectionWrite(const ProjectSectionReceipt& receipt) {
  return recordRows(receipt, projectSectionStepLabel(receipt), [](LocalDataCore& core, const ProjectSectionReceipt& r) {
    return required(core.projectSections).restoreProjectSectionFields(r);
  });
}

std::optional<std::string> UndoCommands::recordTagWrite(const TagsReceipt& receipt) {
  return recordRows(receipt, tagStepLabel(receipt), [](LocalDataCore& core, const TagsReceipt& r) {
    return required(core.tags).restoreTagFields(r);
  });
}

std::optional<std::string> UndoCommands::recordSmartListTaskOrderWrite(const SmartListTaskOrderReceipt& receipt) {
  // The payload: each changed row's task, as it is after the change, or was before it.
  auto taskIdsOf = [](const SmartListTaskOrderReceipt& r) {
    TaskIds ids;
    for (const auto& change : r.changes) {
      // A deleted row has no after snapshot and is named by its before snapshot; an inserted row
      // is named by its after snapshot.
      const auto& snapshot = change.after ? change.after : change.before;
      if (!snapshot) continue;
      // A row whose task id field holds no text adds nothing.
      if (const auto* id = snapshot->valueOf(SmartListTaskOrderUndoField::taskId).text()) ids.push_back(*id);
    }
    return ids;
  };
  return recordRows(
      receipt, "Reorder Tasks",
      [](LocalDataCore& core, const SmartListTaskOrderReceipt& r) { return required(core.smartLists).restoreTaskOrder(r); },
      taskIdsOf);
}

void UndoCommands::beginCompletionBatch(std::string toastId) {
  // Starting a batch forgets the previous batch's steps, so a later undoCompletionBatch undoes
  // only this batch.
  batchActive_ = true;
  batchToastId_ = std::move(toastId);
  batchStepId_.reset();
  batchStep_.reset();
  batchStepIds_.clear();
}

void UndoCommands::endCompletionBatch() {
  batchActive_ = false;
  // Closing the group stops later status writes from joining the batch step.
  history_->closeGroup();
}

void UndoCommands::undoCompletionBatch(std::function<void()> done) {
  // Newest first, each run after the one before has been reported. The
  // pending run's callback keeps the walk alive.
  struct Walk : std::enable_shared_from_this<Walk> {
    std::weak_ptr<UndoCommands> commands;
    std::vector<std::string> ids;
    std::function<void()> done;

    void next() {
      // With the commands gone or all ids walked, the caller's done still runs once.
      auto self = commands.lock();
      if (!self || ids.empty()) {
        if (done) done();
        return;
      }
      const std::string id = ids.back();
      ids.pop_back();
      // The next undo starts only from the reporting callback, after the previous outcome has been
      // reported; for ids a, b, c the order is c, b, a.
      self->history_->undoStep(id, self->reporting(UndoDirection::undo, [walk = shared_from_this()] { walk->next(); }));
    }
  };
  auto walk = std::make_shared<Walk>();
  walk->commands = weak_from_this();
  // Taking the list out empties batchStepIds_, so a second call does not undo the same steps
  // again.
  walk->ids = std::exchange(batchStepIds_, {});
  walk->done = std::move(done);
  batchStepId_.reset();
  batchStep_.reset();
  // The batch is ended before the walk starts, so no status write can join a step while it is
  // being undone.
  endCompletionBatch();
  walk->next();
}

void UndoCommands::tieToast(const std::string& stepId, const std::string& toastId) {
  // Each toast ties to at most one step; a new tie for the same toast moves it to the newer step.
  auto tie = std::ranges::find_if(toastSteps_, [&](const auto& t) { return t.first == toastId; });
  if (tie != toastSteps_.end()) {
    tie->second = stepId;
  } else {
    toastSteps_.emplace_back(toastId, stepId);
  }
}

void UndoCommands::dismissGoneToasts() {
  // Runs on every history state change and after every undo or redo outcome.
  if (toastSteps_.empty()) return;
  std::vector<std::string> gone;
  std::erase_if(toastSteps_, [&](const auto& tie) {
    // A step the history can still undo keeps its toast.
    if (history_->hasUndoStep(tie.second)) return false;
    gone.push_back(tie.first);
    return true;
  });
  for (const auto& toastId : gone) feedback_.toasts->dismiss(toastId);
}

void UndoCommands::forgetGroups(const std::vector<std::string>& groupIds) {
  const std::set<std::string> ids(groupIds.begin(), groupIds.end());
  if (ids.empty()) return;
  // Removes every entry whose group set shares an id with the given ones, then dismisses the
  // toasts of removed steps.
  history_->removeWhere([&](const AppUndoEntry& entry) { return entry.inGroupOf(ids); });
  dismissGoneToasts();
}

void UndoCommands::undo(std::function<void()> done) {
  history_->undo(reporting(UndoDirection::undo, std::move(done)));
}

void UndoCommands::redo(std::function<void()> done) {
  history_->redo(reporting(UndoDirection::redo, std::move(done)));
}

void UndoCommands::undoById(const std::string& stepId, std::function<void()> done) {
  history_->undoStep(stepId, reporting(UndoDirection::undo, std::move(done)));
}

std::function<void(UndoCommands::Outcome)> UndoCommands::reporting(UndoDirection direction,
                                                                   std::function<void()> done) {
  // Weak, so an answer arriving after these commands are replaced only calls done.
  return [weak = weak_from_this(), direction, done = std::move(done)](Outcome outcome) {
    if (auto self = weak.lock()) {
      self->dismissGoneToasts();
      self->report(outcome, direction);
    }
    // The caller's done runs whatever the outcome, and even when the commands are gone.
    if (done) done();
  };
}

void UndoCommands::report(const Outcome& outcome, UndoDirection direction) {
  const std::string verb(toString(direction));
  auto& toasts = *feedback_.toasts;
  // A step that ran clears the stale and error toasts and selects the tasks it touched; an empty
  // payload selects nothing.
  if (const auto* applied = std::get_if<UndoStepDone<TaskIds>>(&outcome)) {
    breadcrumb(verb, applied->entry, "done");
    toasts.dismiss(kUndoStepToastId);
    toasts.dismiss(kUndoErrorToastId);
    if (selectionRequests_) selectionRequests_->select(applied->entry.payload);
  } else if (const auto* stale = std::get_if<UndoStepStale<TaskIds>>(&outcome)) {
    breadcrumb(verb, stale->entry, "stale");
    // "ne" is appended to the verb, so "undo" reads "undone"; the stale toast names the step and
    // closes after kToastDuration.
    toasts.show(WorkspaceToast{kUndoStepToastId, WorkspaceToastTone::info, "Changed since, so nothing was " + verb + "ne.",
                         stale->entry.label, std::nullopt, kToastDuration});
  } else if (const auto* failed = std::get_if<UndoStepFailed<TaskIds>>(&outcome)) {
    breadcrumb(verb, failed->entry, "failed");
    // The error toast has no duration, so it stays until dismissed or replaced, and offers "Try
    // again" for the failed step.
    toasts.show(WorkspaceToast{kUndoErrorToastId, WorkspaceToastTone::error, "Unable to " + verb + " " + failed->entry.label + ".",
                         std::nullopt,
                         WorkspaceToastAction{"Try again",
                                        [weak = weak_from_this(), id = failed->stepId, direction] {
                                          // Weak, so a toast that outlives these commands does
                                          // nothing when pressed.
                                          if (auto self = weak.lock()) self->retryFailed(id, direction);
                                        }},
                         std::nullopt});
  }
}

void UndoCommands::retryFailed(const std::string& stepId, UndoDirection direction) {
  // An undo retries the failed step by its id; a redo retries through the history's own redo,
  // which takes no step id.
  if (direction == UndoDirection::undo) {
    history_->undoStep(stepId, reporting(direction, {}));
  } else {
    history_->redo(reporting(direction, {}));
  }
}

void UndoCommands::breadcrumb(const std::string& kind, const AppUndoEntry& entry,
                              const std::optional<std::string>& outcome) {
  BreadcrumbData data;
  data["kind"].text = kind;
  if (outcome) data["outcome"].text = *outcome;
  // Each id list is cut to the first 20 by firstIds; group ids come in the set's sorted order.
  if (!entry.payload.empty()) data["task_ids"].list = firstIds(entry.payload);
  if (entry.groupIds && !entry.groupIds->empty()) {
    data["group_ids"].list = firstIds({entry.groupIds->begin(), entry.groupIds->end()});
  }
  // The report label: breadcrumbs leave the machine, task titles never do.
  feedback_.diagnostics->breadcrumb("action", entry.reportLabel, data);
}

}  // namespace velmo
