/*
 * Coordinates one task list pane. It takes each new set of inputs, keeps pane-side holds over the
 * incoming state, and turns intents, keys and row menu picks into writes through
 * TaskListWriteIntents or the inputs' callbacks. Two hold layers shape what is shown. completions_
 * keeps just-finished rows visible and produces completionState_, and a timer later starts their
 * exit. layouts_ keeps reorders, section moves and drops looking done until their write settles.
 * Answers that arrive later are wrapped by guarded, so they are dropped once the controller is
 * gone. The controller also serves as the command table's ports, updating its own holds before
 * each write.
 */
#include "velmo/task_list_pane/task_list_pane_controller.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "velmo/base/error_reporting.h"
#include "velmo/task_list_shared/mappers/task_list_mappers.h"
#include "velmo/task_list_shared/providers/task_list_reveal_requests.h"
#include "velmo/tasks/domain/white_space.h"

namespace velmo {

std::string completedToastTitle(std::size_t count, bool canceled) {
  const std::string word = canceled ? "canceled" : "completed";
  // The singular wording is used only for exactly 1. syncCompletedToast dismisses the toast at 0,
  // so a count of 0 is never shown.
  if (count == 1) return "Task " + word;
  return std::to_string(count) + " tasks " + word;
}

std::string deletedToastTitle(std::size_t count) {
  if (count == 1) return "Task deleted";
  return std::to_string(count) + " tasks deleted";
}

namespace {

bool isCreatable(const TaskListSource& source) { return asCreatable(source).has_value(); }

std::set<std::string> projectSectionIds(const TaskListPaneState& state) {
  std::set<std::string> ids;
  // Only project sections are collected. A state that is not ready gives an empty set.
  if (const auto* ready = readyOf(state)) {
    for (const auto& section : ready->sections) {
      if (section.role == TaskSectionRole::projectSection) ids.insert(section.id);
    }
  }
  return ids;
}

std::shared_ptr<const Task> findTask(const TaskList& tasks, const std::string& id) {
  const auto found = std::ranges::find_if(tasks, [&](const auto& task) { return task->id == id; });
  return found == tasks.end() ? nullptr : *found;
}

// The open rows, then the finished rows under the list.
TaskList allRowsOf(const TaskListPaneReady& ready) {
  TaskList rows = ready.tasks;
  rows.insert(rows.end(), ready.completedTasks.begin(), ready.completedTasks.end());
  return rows;
}

bool startsAfterToday(const Task& task, CalendarDay today) {
  // A task with no when, or with someday, starts after today. A dated task does so only when its
  // date is later. For example, with today the 5th, a when of the 5th gives false. Other when
  // kinds give false.
  if (!task.when) return true;
  if (std::holds_alternative<TaskWhenSomeday>(*task.when)) return true;
  const auto* date = std::get_if<TaskWhenDate>(&*task.when);
  return date && date->date > today;
}

bool canMoveToTomorrow(const Task& task, CalendarDay today) {
  // Only active tasks qualify. They are offered unless already dated tomorrow, so undated and
  // someday tasks qualify.
  if (task.status != TaskStatus::active) return false;
  const auto* date = task.when ? std::get_if<TaskWhenDate>(&*task.when) : nullptr;
  return !date || date->date != addCalendarDays(today, 1);
}

}  // namespace

TaskListPaneController::TaskListPaneController(TaskListPaneServices services, ItemListController& list,
                                               std::function<void()> onChange)
    : services_(std::move(services)),
      list_(list),
      onChange_(std::move(onChange)),
      exitTimer_(*services_.ui, [this] { beginPendingCompletionExit(); }) {
  // Selection requests can arrive at any time. Each one is stored and tried at once, and waits for
  // a later update or visibility change if its rows are not shown yet.
  if (services_.selectionRequests) {
    selectionRequests_ = services_.selectionRequests->requests().subscribe(
        [this](const std::shared_ptr<const TaskListSelectionRequest>& request) {
          pendingSelection_ = request;
          applySelectionRequest();
        });
  }
}

TaskListPaneController::~TaskListPaneController() {
  *alive_ = false;
  // A batch still open when the pane goes is ended: its steps stay undoable.
  if (batchOpen_ && inputs_.writes) inputs_.writes->endCompletionBatch();
}

template <class F>
auto TaskListPaneController::guarded(F f) {
  // The call runs only while alive_ still exists and has not been set to false. Calls after
  // destruction, or during teardown, do nothing.
  return [weak = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) {
    const auto alive = weak.lock();
    if (!alive || !*alive) return;
    f(std::forward<decltype(args)>(args)...);
  };
}

void TaskListPaneController::changed() {
  if (onChange_) onChange_();
}

// -- Inputs and lifecycle

void TaskListPaneController::update(TaskListPaneInputs inputs) {
  // A changed list source is treated as a new list. Holds, section editing, layouts and arrivals
  // all reset, and the first update takes this same path.
  if (!hasInputs_ || !(inputs.config.source == inputs_.config.source)) {
    const bool first = !hasInputs_;
    hasInputs_ = true;
    // Pending completions are ended before inputs_ is replaced, so endCompletionBatch reaches the
    // old writes object.
    if (!first) clearPendingCompletions();
    inputs_ = std::move(inputs);
    sectionEditing_ = {};
    lastCreateAfterTaskId_.reset();
    // Known sections start from this state, so detectNewProjectSection reacts only to sections
    // added afterwards.
    knownSectionIds_ = readyOf(inputs_.state) ? std::optional(projectSectionIds(inputs_.state)) : std::nullopt;
    layouts_.clear();
    arriving_.clear();
    completionState_ = inputs_.state;
    reapplyPendingCompletions();
    applyPendingReveal();
    applySelectionRequest();
    changed();
    return;
  }
  const TaskListPaneState before = inputs_.state;
  const bool dropModeChanged = inputs.taskDropMode != inputs_.taskDropMode;
  inputs_ = std::move(inputs);
  const bool stateChanged = !(before == inputs_.state);
  // Arrivals are computed only when the state actually differs from the state before this update.
  if (stateChanged) updateArrivals(before, inputs_.state);
  // Completion holds reconcile against the raw state and completionState_ is rebuilt. Layouts then
  // reconcile against that result, so layout holds see the completion holds already applied.
  completions_.reconcile(inputs_.state);
  reapplyPendingCompletions();
  if (stateChanged) layouts_.reconcile(completionState_);
  detectNewProjectSection(inputs_.state);
  applyPendingReveal();
  applySelectionRequest();
  // A new drop mode clears the layout holds after every other step.
  if (dropModeChanged) layouts_.clear();
  changed();
}

void TaskListPaneController::setState(TaskListPaneState state) {
  // Goes through update with only the state replaced. The source stays the same, so holds are
  // kept.
  auto inputs = inputs_;
  inputs.state = std::move(state);
  update(std::move(inputs));
}

void TaskListPaneController::setBranchVisible(bool visible) {
  // Hiding the pane drops completion holds, any waiting selection request and arrival animations.
  // Showing it only tries a pending reveal and does not call changed().
  if (visible == branchVisible_) return;
  branchVisible_ = visible;
  if (visible) {
    applyPendingReveal();
    return;
  }
  clearPendingCompletions();
  pendingSelection_.reset();
  arriving_.clear();
  changed();
}

// -- Permissions

TaskListPanePermissions TaskListPaneController::permissions() const {
  const auto& dnd = inputs_.config.taskList.dnd;
  const auto& callbacks = inputs_.callbacks;
  // An input override wins over the config's reorder flag.
  const bool effectiveReorder = inputs_.reorderEnabled.value_or(dnd.reorderEnabled);
  const bool unsettled = layouts_.hasUnsettledMembershipDrop();
  TaskListPanePermissions p;
  p.readOnly = inputs_.readOnly;
  // Reorder is blocked by sort when the config allows reordering, the override turned it off, and
  // the pane has a callback that can clear that constraint.
  p.reorderBlockedBySort = inputs_.taskDropMode == TaskListTaskDropMode::reorder && dnd.reorderEnabled &&
                           !effectiveReorder && static_cast<bool>(callbacks.onClearReorderConstraint);
  p.canCompleteTasks = inputs_.canCompleteTasks.value_or(!p.readOnly);
  p.canCreate = !p.readOnly && isCreatable(inputs_.config.source) && inputs_.config.creation.canCreate;
  // While a membership drop is unsettled, no reordering or task and section dragging is offered.
  if (unsettled) {
    p.canReorder = false;
  } else if (inputs_.taskDropMode == TaskListTaskDropMode::sectionMembership) {
    // In section-membership mode, reordering depends only on the drag source and destination being
    // enabled, not on sort.
    p.canReorder = dnd.sourceEnabled && dnd.destinationEnabled;
  } else {
    p.canReorder = !p.reorderBlockedBySort && effectiveReorder;
  }
  p.canDragTasks = !unsettled && !p.reorderBlockedBySort && dnd.sourceEnabled;
  p.canDragSections = !unsettled && static_cast<bool>(callbacks.onReorderSection);
  p.canMoveSections = static_cast<bool>(callbacks.onReorderSection);
  p.canRenameSections = static_cast<bool>(callbacks.onRenameSection);
  p.canDeleteSections = static_cast<bool>(callbacks.onDeleteSection);
  p.canFilterByTag = static_cast<bool>(callbacks.onTagFilter);
  p.canOpenProjects = static_cast<bool>(callbacks.onProjectOpened);
  p.dropMode = inputs_.taskDropMode;
  return p;
}

// -- Selection context

std::optional<std::string> TaskListPaneController::defaultCreateAfterTaskId() const {
  const auto selection = list_.selection();
  const auto& selected = selection.selectedItemIds();
  // The create-after task is set only when exactly one item is selected and the cursor is on it.
  // For example, selection {a} with cursor a gives a, and selection {a,b} gives none.
  if (selected.size() == 1 && selection.cursorItemId() == selected.front()) return selected.front();
  return std::nullopt;
}

std::optional<std::string> TaskListPaneController::projectSectionContextId() const {
  const auto selection = list_.selection();
  // A cursor on a section wins. Otherwise a selected cursor task gives its section, which may
  // itself be unset.
  if (selection.cursorSectionId()) return selection.cursorSectionId();
  if (const auto& cursor = selection.cursorItemId(); cursor && selection.isSelected(*cursor)) {
    if (const auto task = taskById(*cursor)) return task->sectionId;
  }
  return std::nullopt;
}

std::shared_ptr<const Task> TaskListPaneController::taskById(const std::string& id) const {
  const auto* ready = readyOf(inputs_.state);
  // Looks only in the open tasks of the incoming state. renderedTaskById also checks the finished
  // rows of the rendered state.
  return ready ? findTask(ready->tasks, id) : nullptr;
}

std::shared_ptr<const Task> TaskListPaneController::renderedTaskById(const std::string& id) const {
  const auto rendered = renderedState();
  const auto* ready = readyOf(rendered);
  if (!ready) return nullptr;
  if (auto task = findTask(ready->tasks, id)) return task;
  return findTask(ready->completedTasks, id);
}

std::pair<std::optional<CalendarDay>, std::optional<TaskWhenSlot>> TaskListPaneController::selectionAddDefaults(
    const std::shared_ptr<const Task>& task) const {
  if (!task) return {};
  const auto& creation = inputs_.config.creation;
  // Each inherited value follows its own creation setting. For example, with only deadline
  // inheritance on, a task due the 9th gives a deadline of the 9th and no slot.
  std::optional<CalendarDay> deadline = creation.selectionAddInheritsDeadline ? task->deadline : std::nullopt;
  std::optional<TaskWhenSlot> slot;
  if (creation.selectionAddInheritsWhenSlot && task->when) {
    // Only a dated when carries a slot.
    if (const auto* date = std::get_if<TaskWhenDate>(&*task->when)) slot = date->slot;
  }
  return {deadline, slot};
}

void TaskListPaneController::openSelectionAdd(const std::string& cursorItemId) {
  if (!services_.editor) return;
  const auto task = taskById(cursorItemId);
  const auto [deadline, slot] = selectionAddDefaults(task);
  // An empty cursor id means no anchor. The section comes from the anchor task when that task is
  // found.
  services_.editor->requestCreate(inputs_.config, cursorItemId.empty() ? std::nullopt : std::optional(cursorItemId),
                                  deadline, task ? task->sectionId : std::nullopt, slot);
}

// -- Intents

void TaskListPaneController::handle(const TaskListPaneIntent& intent) {
  std::visit(
      [this](const auto& i) {
        using I = std::decay_t<decltype(i)>;
        if constexpr (std::is_same_v<I, TaskListPaneProjectSectionMoved>) {
          reorderProjectSection(i.event);
        } else if constexpr (std::is_same_v<I, TaskListPaneProjectSectionDeleted>) {
          deleteProjectSection(i.sectionId);
        } else if constexpr (std::is_same_v<I, TaskListPaneProjectSectionRenamed>) {
          renameProjectSection(i.sectionId, i.title);
        } else if constexpr (std::is_same_v<I, TaskListPaneProjectSectionEditingChanged>) {
          setProjectSectionEditing(i.sectionId, i.editing);
        } else if constexpr (std::is_same_v<I, TaskListPaneProjectOpened>) {
          if (inputs_.callbacks.onProjectOpened) inputs_.callbacks.onProjectOpened(i.projectId);
        } else if constexpr (std::is_same_v<I, TaskListPaneTagFilterRequested>) {
          if (inputs_.callbacks.onTagFilter) inputs_.callbacks.onTagFilter(i.tagId);
        } else if constexpr (std::is_same_v<I, TaskListPanePasteRequested>) {
          pasteTasks();
        } else if constexpr (std::is_same_v<I, TaskListPaneReorderBlocked>) {
          showReorderBlocked();
        } else if constexpr (std::is_same_v<I, TaskListPaneReorderRequested>) {
          reorder(i.event);
        } else if constexpr (std::is_same_v<I, TaskListPaneTaskArrivalCompleted>) {
          // The pane changes only when the id was still arriving.
          if (arriving_.erase(i.taskId) > 0) changed();
        } else if constexpr (std::is_same_v<I, TaskListPaneTaskExitCompleted>) {
          taskExitCompleted(i.taskId);
        } else if constexpr (std::is_same_v<I, TaskListPaneTasksDeleted>) {
          releaseDeletedTasks(i.taskIds);
        } else if constexpr (std::is_same_v<I, TaskListPaneCompletionChanged>) {
          handleCompletionChanged(i.taskIds, i.change);
        } else if constexpr (std::is_same_v<I, TaskListPaneWorkspaceIntent>) {
          handleWorkspaceIntent(i.intent);
        }
      },
      intent);
}

void TaskListPaneController::handleWorkspaceIntent(const TaskWorkspaceTaskListIntent& intent) {
  // Permissions are computed once for this intent.
  const auto p = permissions();
  std::visit(
      [&](const auto& i) {
        using I = std::decay_t<decltype(i)>;
        if constexpr (std::is_same_v<I, TaskWorkspaceSelectionChanged>) {
          const auto after = defaultCreateAfterTaskId();
          const auto context = projectSectionContextId();
          // Listeners are told only when the create-after task or the section context changes, not
          // on every cursor move.
          if (after != lastCreateAfterTaskId_ || context != lastSectionContextId_) {
            lastCreateAfterTaskId_ = after;
            lastSectionContextId_ = context;
            changed();
          }
        } else if constexpr (std::is_same_v<I, TaskWorkspaceTaskActivated>) {
          if (!p.readOnly && services_.editor) services_.editor->openEdit(inputs_.config.source, i.taskId);
        } else if constexpr (std::is_same_v<I, TaskWorkspaceTaskAddRequested>) {
          if (p.canCreate) openSelectionAdd(i.anchorTaskId);
        } else if constexpr (std::is_same_v<I, TaskWorkspaceTasksDeleteRequested>) {
          deleteTasks(i.taskIds);
        } else if constexpr (std::is_same_v<I, TaskWorkspaceSectionActivated>) {
          // Activating a section starts a rename only for project sections that are currently
          // shown.
          if (!p.readOnly && p.canRenameSections && projectSectionIds(renderedState()).contains(i.sectionId)) {
            setProjectSectionEditing(i.sectionId, true);
          }
        } else if constexpr (std::is_same_v<I, TaskWorkspaceTasksDroppedOnSidebar>) {
          holdDepartedTasks(i.taskIds, i.dropCompletion);
        } else if constexpr (std::is_same_v<I, TaskWorkspaceTaskMembershipDropRequested>) {
          membershipDrop(TaskSectionMembershipDropEvent{i.taskIds, i.sourceSectionIds, i.targetSectionId,
                                                        DropPoint{i.globalPosition.x, i.globalPosition.y}});
        } else if constexpr (std::is_same_v<I, TaskWorkspaceSectionMoveRequested>) {
          // Negative insert indexes are treated as 0.
          reorderProjectSection(
              TaskSectionReorderEvent{i.sectionId, static_cast<std::size_t>(std::max(0, i.destinationInsertIndex))});
        } else if constexpr (std::is_same_v<I, TaskWorkspaceTaskMoveRequested>) {
          // Drag moves while blocked by sort show the blocked toast instead of moving.
          if (p.reorderBlockedBySort) return showReorderBlocked();
          const auto rendered = renderedState();
          const auto* ready = readyOf(rendered);
          std::optional<std::string> source;
          // The source section is worked out only when the shown list has sections.
          if (ready && !ready->sections.empty()) source = sourceSectionIdForMovedTasks(i.taskIds, ready->sections);
          reorder(TaskReorderEvent{i.taskIds, static_cast<std::size_t>(std::max(0, i.destinationInsertIndex)), source,
                                   i.destinationSectionId});
        } else if constexpr (std::is_same_v<I, TaskWorkspaceTaskCompletionChanged>) {
          checkboxChanged(i.taskId, i.completed);
        }
      },
      intent);
}

// -- Completion holds

void TaskListPaneController::handleCompletionChanged(const std::vector<std::string>& ids,
                                                     TaskListCompletionChange change) {
  // Holds act on completionState_, which already has the current holds applied.
  const auto* ready = readyOf(completionState_);
  if (!ready) return;
  const Instant now = services_.clock();
  std::vector<std::string> newlyHeld;
  bool anyChange = false;
  // When a status is given, the ids are held with it. When there is none, their existing holds are
  // restored.
  const auto status = heldStatusOf(change);
  for (const auto& id : ids) {
    if (status) {
      const auto task = findTask(ready->tasks, id);
      // Only active tasks among the open rows can be held. Finished or missing ids are skipped.
      if (!task || task->status != TaskStatus::active) continue;
      if (completions_.hold(task, *status, now)) {
        newlyHeld.push_back(id);
        anyChange = true;
      }
      continue;
    }
    const auto* hold = completions_.holdOf(id);
    // Rows already exiting cannot be brought back this way.
    if (!hold || hold->phase == PendingTaskCompletionPhase::exiting) continue;
    // Counts are taken back only for holds still completing during the running timer cycle. For
    // example, complete 3 tasks and reopen 1 before the timer fires, and the toast then reads 2.
    const bool wasCanceled = hold->status == TaskStatus::canceled && hold->phase != PendingTaskCompletionPhase::restoring;
    const bool wasCounted = hold->phase == PendingTaskCompletionPhase::completing;
    completions_.markRestoring(id);
    anyChange = true;
    if (wasCounted && exitTimer_.armed() && toastCompletedCount_ > 0) {
      --toastCompletedCount_;
      if (wasCanceled && toastCanceledCount_ > 0) --toastCanceledCount_;
    }
  }
  if (!anyChange) return;
  // Without the hide-right-away setting, holds are made but no timer, batch or count starts.
  const bool hideRightAway = services_.hidesCompletedRightAway && services_.hidesCompletedRightAway();
  if (status && hideRightAway) {
    // The first completion of a cycle resets the counts and opens an undo batch tied to the
    // completed toast. Later completions join it while the timer is armed.
    if (!exitTimer_.armed()) {
      toastCompletedCount_ = 0;
      toastCanceledCount_ = 0;
      if (inputs_.writes) {
        inputs_.writes->beginCompletionBatch(kTaskListCompletedToastId);
        batchOpen_ = true;
      }
    }
    exitTimer_.completed();
    // Only newly held ids are counted, so holding an already held task adds nothing.
    toastCompletedCount_ += newlyHeld.size();
    if (change == TaskListCompletionChange::canceled) toastCanceledCount_ += newlyHeld.size();
  }
  syncCompletedToast();
  reapplyPendingCompletions();
  changed();
}

void TaskListPaneController::checkboxChanged(const std::string& taskId, bool completed) {
  // The hold is made before any write, so the row reacts at once. A callback override then takes
  // over the write entirely.
  handleCompletionChanged({taskId}, completed ? TaskListCompletionChange::completed : TaskListCompletionChange::reopened);
  if (inputs_.callbacks.onCompletionChanged) {
    inputs_.callbacks.onCompletionChanged(taskId, completed);
    return;
  }
  if (!inputs_.writes) return;
  // A refused write releases the hold, so the row returns and the toast stops counting it.
  auto answer = guarded([this, taskId](bool written) {
    if (!written) releaseRefused({taskId});
  });
  if (completed) {
    inputs_.writes->completeTasks({taskId}, answer);
  } else {
    inputs_.writes->reopenTasks({taskId}, answer);
  }
}

// A refused completion leaves the toast's counts: the toast never reports a
// completion that was not written.
void TaskListPaneController::releaseRefused(const std::vector<std::string>& ids) {
  std::size_t counted = 0;
  std::size_t canceled = 0;
  for (const auto& id : ids) {
    const auto* hold = completions_.holdOf(id);
    // Restoring holds were already taken off the counts, so they are not subtracted again.
    if (!hold || hold->phase == PendingTaskCompletionPhase::restoring) continue;
    ++counted;
    if (hold->status == TaskStatus::canceled) ++canceled;
  }
  // The counts change only if release actually freed something.
  if (!completions_.release(ids)) return;
  // Each subtraction is capped at the current count, so these unsigned counters never wrap below
  // zero.
  toastCompletedCount_ -= std::min(toastCompletedCount_, counted);
  toastCanceledCount_ -= std::min(toastCanceledCount_, canceled);
  syncCompletedToast();
  reapplyPendingCompletions();
  changed();
}

void TaskListPaneController::beginPendingCompletionExit() {
  // When the timer fires, the batch closes, so later completions start a new batch and toast. The
  // holds then move to their exit phase.
  if (inputs_.writes && batchOpen_) inputs_.writes->endCompletionBatch();
  batchOpen_ = false;
  completions_.beginExit(inputs_.state);
  reapplyPendingCompletions();
  changed();
}

void TaskListPaneController::taskExitCompleted(const std::string& taskId) {
  // Ids with no exit in progress are ignored.
  if (!completions_.finishExit(taskId)) return;
  reapplyPendingCompletions();
  changed();
}

void TaskListPaneController::releaseDeletedTasks(const std::vector<std::string>& ids) {
  if (!completions_.release(ids)) return;
  syncCompletedToast();
  reapplyPendingCompletions();
  changed();
}

void TaskListPaneController::clearPendingCompletions() {
  toastCompletedCount_ = 0;
  toastCanceledCount_ = 0;
  // The batch is ended, not undone, so its writes stay recorded as undo steps.
  if (inputs_.writes && batchOpen_) inputs_.writes->endCompletionBatch();
  batchOpen_ = false;
  exitTimer_.cancel();
  completions_.clear();
  // completionState_ falls back to the raw state with no holds.
  completionState_ = inputs_.state;
}

void TaskListPaneController::reapplyPendingCompletions() {
  // apply receives the previous completionState_ as well as the new raw state.
  completionState_ = completions_.apply(inputs_.state, &completionState_);
}

void TaskListPaneController::syncCompletedToast() {
  if (!services_.toasts) return;
  if (toastCompletedCount_ == 0) {
    services_.toasts->dismiss(kTaskListCompletedToastId);
    return;
  }
  // The canceled wording is used only when every counted task was canceled, and a mix reads as
  // completed. For example, 3 counted with 3 canceled gives "3 tasks canceled", and 3 counted with
  // 1 canceled gives "3 tasks completed".
  const bool canceled = toastCompletedCount_ == toastCanceledCount_;
  // The Undo action captures the writes object in use when the toast is shown, and undoes its
  // batch through that same object.
  services_.toasts->show(AppToast{
      .id = kTaskListCompletedToastId,
      .tone = AppToastTone::info,
      .title = completedToastTitle(toastCompletedCount_, canceled),
      .action = AppToastAction{"Undo", guarded([this, writes = inputs_.writes] { undoCompletions(writes); })},
      .duration = kToastDuration,
  });
}

void TaskListPaneController::undoCompletions(const std::shared_ptr<TaskListWriteIntents>& writes) {
  toastCompletedCount_ = 0;
  toastCanceledCount_ = 0;
  if (services_.toasts) services_.toasts->dismiss(kTaskListCompletedToastId);
  // The pane is redrawn only if completing holds were released.
  if (completions_.releaseCompleting()) {
    reapplyPendingCompletions();
    changed();
  }
  // The batch undo is sent even when no holds were left to release.
  if (writes) writes->undoCompletionBatch();
}

// -- Layout holds

PaneDone<bool> TaskListPaneController::settleWhenWritten(PendingTaskLayouts::HoldRef hold) {
  return guarded([this, hold](bool written) {
    // settle receives the write's outcome. The pane is redrawn only when a hold actually changed.
    if (layouts_.settle(hold, completionState_, written)) changed();
  });
}

void TaskListPaneController::reorder(const TaskReorderEvent& event) {
  // An unsettled membership drop blocks new reorders until it settles.
  if (!inputs_.callbacks.onReorder || layouts_.hasUnsettledMembershipDrop()) return;
  const auto rendered = renderedState();
  const auto* ready = readyOf(rendered);
  if (!ready) return;
  // The hold is placed and shown before the callback, so the move looks done while it is being
  // written.
  auto hold = layouts_.holdReorder(event, rendered);
  changed();
  inputs_.callbacks.onReorder(event, *ready, settleWhenWritten(hold));
}

void TaskListPaneController::reorderProjectSection(const TaskSectionReorderEvent& event) {
  if (!inputs_.callbacks.onReorderSection || layouts_.hasUnsettledMembershipDrop()) return;
  const auto rendered = renderedState();
  const auto* ready = readyOf(rendered);
  if (!ready) return;
  const auto at = std::ranges::find_if(ready->sections, [&](const auto& s) { return s.id == event.sectionId; });
  // Moving a section to the index it already has does nothing: no hold and no write.
  if (at != ready->sections.end() &&
      static_cast<std::size_t>(at - ready->sections.begin()) == event.destinationInsertIndex) {
    return;
  }
  auto hold = layouts_.holdProjectSectionReorder(event, rendered);
  changed();
  inputs_.callbacks.onReorderSection(event, *ready, settleWhenWritten(hold));
}

void TaskListPaneController::membershipDrop(const TaskSectionMembershipDropEvent& event) {
  if (!inputs_.callbacks.onTaskMembershipDrop || layouts_.hasUnsettledMembershipDrop()) return;
  const auto* ready = readyOf(inputs_.state);
  // Whether the target accepts these tasks is checked against the raw incoming state.
  if (!ready || !canAcceptTaskSectionMembershipDrop(event.destinationSectionId, ready->sections, event.taskIds)) return;
  auto hold = layouts_.holdMembershipDrop(event);
  changed();
  inputs_.callbacks.onTaskMembershipDrop(event, settleWhenWritten(hold));
}

void TaskListPaneController::holdDepartedTasks(const std::vector<std::string>& ids, const SidebarDropResult& written) {
  if (!readyOf(renderedState())) return;
  auto hold = layouts_.holdDepartedTasks(ids);
  changed();
  // Without a write result, the hold settles at once as not written.
  if (written) {
    written->onSettled(settleWhenWritten(hold));
  } else {
    settleWhenWritten(hold)(false);
  }
}

void TaskListPaneController::showReorderBlocked() {
  // No toast is shown without a way to clear the constraint.
  if (!inputs_.callbacks.onClearReorderConstraint || !services_.toasts) return;
  services_.toasts->show(AppToast{
      .id = kTaskListReorderBlockedToastId,
      .tone = AppToastTone::info,
      .title = inputs_.reorderBlockedMessage,
      .action = AppToastAction{inputs_.reorderBlockedActionLabel, inputs_.callbacks.onClearReorderConstraint},
      .duration = kToastDuration,
  });
}

// -- Sections

void TaskListPaneController::detectNewProjectSection(const TaskListPaneState& state) {
  const auto before = knownSectionIds_;
  knownSectionIds_ = readyOf(state) ? std::optional(projectSectionIds(state)) : std::nullopt;
  // A set of known sections is needed both before and after. The first ready state only records
  // sections and starts no edit.
  if (!before || !knownSectionIds_ || inputs_.readOnly || !inputs_.callbacks.onRenameSection) return;
  std::vector<std::string> added;
  std::ranges::set_difference(*knownSectionIds_, *before, std::back_inserter(added));
  // Only a single added section with a pending creation request starts a rename. For example, a
  // change that adds two sections starts none.
  if (added.size() != 1 || !inputs_.sectionCreations || inputs_.sectionCreations->count() == 0) return;
  // The creation request is consumed on a later UI turn, not during this update.
  services_.ui->post(guarded([creations = inputs_.sectionCreations] { creations->takeOne(); }));
  // Both the editing id and the new id are set, so the section is marked new while its title is
  // edited.
  sectionEditing_ = ProjectSectionEditing{added.front(), added.front()};
  list_.selectSection(added.front());
}

void TaskListPaneController::setProjectSectionEditing(const std::string& sectionId, bool editing) {
  const auto before = sectionEditing_;
  // Starting an edit switches the edit to this section. Ending one affects only the section being
  // edited, and also clears its new mark.
  if (editing && sectionEditing_.editingSectionId != sectionId) {
    sectionEditing_.editingSectionId = sectionId;
  } else if (!editing && sectionEditing_.editingSectionId == sectionId) {
    sectionEditing_.editingSectionId.reset();
    if (sectionEditing_.newSectionId == sectionId) sectionEditing_.newSectionId.reset();
  }
  if (!(before == sectionEditing_)) changed();
}

void TaskListPaneController::renameProjectSection(const std::string& sectionId, const std::string& title) {
  // Blank titles are dropped, and the title sent is trimmed. For example, "  Plan " is sent as
  // "Plan".
  const std::string trimmed(trimWhiteSpace(title));
  if (!inputs_.callbacks.onRenameSection || trimmed.empty()) return;
  inputs_.callbacks.onRenameSection(sectionId, trimmed);
}

void TaskListPaneController::deleteProjectSection(const std::string& sectionId) {
  if (!inputs_.callbacks.onDeleteSection) return;
  // The callback answers with an undo step or with none. With no step, no toast is shown.
  inputs_.callbacks.onDeleteSection(sectionId, guarded([this](std::optional<UndoStepId> step) {
                                      showDeleteToast(step, "Section deleted");
                                    }));
}

void TaskListPaneController::showDeleteToast(std::optional<UndoStepId> step, const std::string& title) {
  if (!step || !services_.toasts) return;
  auto* recorder = services_.recorder;
  // Without a recorder the toast still shows, but without an Undo action.
  services_.toasts->show(AppToast{
      .id = kTaskListDeletedToastId,
      .tone = AppToastTone::info,
      .title = title,
      .action = recorder ? std::optional(AppToastAction{"Undo", [recorder, id = *step] { recorder->undoById(id); }})
                         : std::nullopt,
      .duration = kToastDuration,
  });
  if (recorder) recorder->tieToast(kTaskListDeletedToastId, *step);
}

// -- Arrivals and selection requests

void TaskListPaneController::updateArrivals(const TaskListPaneState& before, const TaskListPaneState& after) {
  const auto* old = readyOf(before);
  const auto* now = readyOf(after);
  // Arrivals are tracked only between two ready states.
  if (!old || !now) return;
  std::unordered_set<std::string> known;
  known.reserve(old->tasks.size() + old->completedTasks.size());
  for (const auto& task : old->tasks) known.insert(task->id);
  for (const auto& task : old->completedTasks) known.insert(task->id);
  std::size_t added = 0;
  std::set<std::string> arriving;
  // A task arrives only when it is open now and was in neither the old open rows nor the old
  // finished rows. A task reopened from the finished rows therefore does not animate.
  for (const auto& task : now->tasks) {
    if (known.contains(task->id)) continue;
    arriving.insert(task->id);
    if (++added > 20) return;  // a bulk change (sync, a first read) animates nothing
  }
  // Arrivals are merged only after the whole scan. Past 20 new tasks the early return drops the
  // set, so none of them is marked, not even the first 20.
  arriving_.insert(arriving.begin(), arriving.end());
}

void TaskListPaneController::applyPendingReveal() {
  // Reveals are taken only while the pane is visible and its state is ready.
  if (!services_.revealRequests || !branchVisible_ || !readyOf(inputs_.state)) return;
  const auto source = asCreatable(inputs_.config.source);
  // Only creatable sources can be revealed into.
  if (!source) return;
  const auto reveal = services_.revealRequests->take(*source);
  if (!reveal) return;
  if (const auto* task = std::get_if<TaskListRevealTask>(&reveal->target)) {
    list_.selectItem(task->taskId);
    if (reveal->openEditor && services_.editor) services_.editor->openEdit(inputs_.config.source, task->taskId);
  } else if (const auto* section = std::get_if<TaskListRevealProjectSection>(&reveal->target)) {
    list_.selectSection(section->sectionId);
    list_.scrollToSection(section->sectionId);
  }
}

void TaskListPaneController::applySelectionRequest() {
  if (!pendingSelection_ || !branchVisible_) return;
  const auto rendered = renderedState();
  const auto* ready = readyOf(rendered);
  if (!ready) return;
  std::unordered_set<std::string> shown;
  // Both open and finished rows can be selected.
  for (const auto& task : ready->tasks) shown.insert(task->id);
  for (const auto& task : ready->completedTasks) shown.insert(task->id);
  std::vector<std::string> ids;
  for (const auto& id : pendingSelection_->taskIds) {
    if (shown.contains(id)) ids.push_back(id);
  }
  // The request waits until the list shows its tasks: an undo's answer and
  // a created task's row arrive after the request. A newer request, or
  // leaving the list, replaces it.
  if (ids.empty()) return;
  // The request is used up only once at least one of its tasks is shown.
  pendingSelection_.reset();
  if (ids.size() == 1) {
    list_.selectItem(ids.front());
  } else {
    list_.selectItems(ids);
  }
}

// -- Deleting, pasting

void TaskListPaneController::deleteTasks(const std::vector<std::string>& ids) {
  if (inputs_.readOnly || ids.empty()) return;
  // Holds on these ids are released before the write, so completion holds do not keep deleted rows
  // on screen.
  releaseDeletedTasks(ids);
  if (!inputs_.writes) return;
  const std::size_t count = ids.size();
  auto show = guarded([this, count](std::optional<UndoStepId> step) { showDeleteToast(step, deletedToastTitle(count)); });
  // Both kinds of answer lead to the same delete toast.
  inputs_.writes->deleteTasks(ids, show, [show](UndoStepId step) { show(step); });
}

void TaskListPaneController::pasteTasks() {
  const auto p = permissions();
  if (p.readOnly || !inputs_.config.creation.canCreate || !services_.clipboard) return;
  const auto rendered = renderedState();
  const auto* ready = readyOf(rendered);
  if (!ready) return;
  const auto selection = list_.selection();
  // The anchor is the cursor task among the open rows. The section comes from that task, or from
  // the cursor section when no task anchors.
  const auto anchor = selection.cursorItemId() ? findTask(ready->tasks, *selection.cursorItemId()) : nullptr;
  std::optional<std::string> sectionId = anchor ? anchor->sectionId : std::nullopt;
  if (!sectionId) sectionId = selection.cursorSectionId();
  const ClipboardText clip = services_.clipboard->readText();
  // Anything other than text on the clipboard is ignored.
  if (clip.kind != ClipboardText::Kind::text) return;
  auto titles = parseTaskListPaste(clip.text);
  // Nothing is written when parsing yields no titles.
  if (titles.empty() || !inputs_.writes) return;
  const auto [deadline, slot] = selectionAddDefaults(anchor);
  TaskListWriteIntents::PasteRequest request{anchor ? std::optional(anchor->id) : std::nullopt,
                                             inputs_.config,
                                             deadline,
                                             sectionId,
                                             std::move(titles),
                                             slot};
  inputs_.writes->pasteTasks(std::move(request), guarded([this](std::optional<TaskList> created) {
                               // After pasting, the last created task is selected. The request
                               // waits if that task's row has not arrived yet.
                               if (!created || created->empty()) return;
                               pendingSelection_ = std::make_shared<const TaskListSelectionRequest>(
                                   TaskListSelectionRequest{{created->back()->id}, true});
                               applySelectionRequest();
                             }));
}

// -- Commands

TaskListCommandTarget TaskListPaneController::commandTarget() const {
  TaskListCommandTarget target;
  const auto rendered = renderedState();
  const auto* ready = readyOf(rendered);
  const auto selection = list_.selection();
  target.selectedIds = selection.selectedItemIds();
  target.hasKeyboardFocus = list_.hasKeyboardFocus();
  if (!ready) return target;
  target.tasks = ready->tasks;
  for (const auto& section : ready->sections) {
    // Completed-today sections are left out of the sections a keyboard move can use as its scope.
    if (section.role != TaskSectionRole::completedToday) target.sections.push_back(section);
  }
  const TaskList rows = allRowsOf(*ready);
  const std::unordered_set<std::string> selected(target.selectedIds.begin(), target.selectedIds.end());
  // Selected tasks follow row order, open rows first and then finished rows, not the order of
  // selection.
  for (const auto& row : rows) {
    if (selected.contains(row->id)) target.selectedTasks.push_back(row);
  }
  // The cursor task is set only when the cursor row is itself selected.
  if (const auto& cursor = selection.cursorItemId(); cursor && selected.contains(*cursor)) {
    target.cursorTask = findTask(rows, *cursor);
  }
  return target;
}

TaskListCommandTable TaskListPaneController::commandTable() const {
  const auto p = permissions();
  // Delete is blocked by read-only alone.
  TaskListCommandAvailability availability{.readOnly = p.readOnly, .canReorder = p.canReorder, .canDelete = !p.readOnly};
  if (p.reorderBlockedBySort) {
    // The blocked handler exists only when reorder is blocked by sort, and it shows nothing once
    // the controller is gone.
    availability.onReorderBlocked = [weak = std::weak_ptr<bool>(alive_), this] {
      if (weak.lock()) const_cast<TaskListPaneController*>(this)->showReorderBlocked();
    };
  }
  // The table holds a reference to this controller as its ports. Without a time-slot setting,
  // every slot other than the whole day falls back to the day.
  return TaskListCommandTable(
      [this] { return commandTarget(); }, const_cast<TaskListPaneController&>(*this), std::move(availability),
      services_.today, services_.enabledTimeOfDaySlots ? services_.enabledTimeOfDaySlots
                                                       : std::function<std::set<TaskWhenSlot>()>([] {
                                                           return std::set<TaskWhenSlot>{};
                                                         }));
}

bool TaskListPaneController::isEnabled(const TaskListKeyIntent& intent) const {
  return std::visit(
      [&](const auto& i) -> bool {
        using I = std::decay_t<decltype(i)>;
        if constexpr (std::is_same_v<I, TaskListCommand>) {
          return commandTable().isEnabled(i);
        } else if constexpr (std::is_same_v<I, OpenCursorTaskPicker>) {
          // Pickers need focus, a writable list, and a cursor inside the selection.
          return list_.hasKeyboardFocus() && !inputs_.readOnly && commandTarget().cursorTask != nullptr;
        } else {
          // The only intent left here is paste.
          return list_.hasKeyboardFocus() && permissions().canCreate;
        }
      },
      intent);
}

bool TaskListPaneController::run(const TaskListKeyIntent& intent) {
  if (!isEnabled(intent)) return false;
  std::visit(
      [&](const auto& i) {
        using I = std::decay_t<decltype(i)>;
        if constexpr (std::is_same_v<I, TaskListCommand>) {
          commandTable().invoke(i);
        } else if constexpr (std::is_same_v<I, OpenCursorTaskPicker>) {
          openCursorTaskPicker(i.picker);
        } else {
          pasteTasks();
        }
      },
      intent);
  return true;
}

bool TaskListPaneController::handleKey(TaskListKey key, KeyModifiers modifiers, bool apple) {
  const auto p = permissions();
  // Permissions feed the key table, so the read-only and creation rules apply before any lookup.
  const auto intent = taskListIntentForKey(key, modifiers, {.apple = apple, .readOnly = p.readOnly, .canCreate = p.canCreate});
  return intent && run(*intent);
}

RowTagsPicker TaskListPaneController::rowTagsPicker(std::vector<std::string> targetIds) const {
  // The picker reads its target rows each time it is asked, from the rendered state including
  // finished rows. Ids that are not shown are skipped.
  return RowTagsPicker([this, ids = std::move(targetIds)] {
    std::vector<Task> tasks;
    for (const auto& id : ids) {
      if (const auto task = renderedTaskById(id)) tasks.push_back(*task);
    }
    return tasks;
  });
}

void TaskListPaneController::toggleRowTag(const std::vector<std::string>& targetIds, const std::string& tagName) {
  auto requests = rowTagsPicker(targetIds).toggle(tagName);
  if (inputs_.writes && !requests.empty()) inputs_.writes->updateTasksTags(std::move(requests));
}

void TaskListPaneController::clearRowTags(const std::vector<std::string>& targetIds) {
  auto requests = rowTagsPicker(targetIds).clear();
  if (inputs_.writes && !requests.empty()) inputs_.writes->updateTasksTags(std::move(requests));
}

TagShortcutModule TaskListPaneController::tagShortcuts() {
  TagShortcutModule::Config config;
  config.target = [this] {
    const auto target = commandTarget();
    TagShortcutTarget tags;
    for (const auto& task : target.selectedTasks) tags.selectedTasks.push_back(*task);
    if (target.cursorTask) tags.cursorTask = *target.cursorTask;
    tags.listHasFocus = target.hasKeyboardFocus;
    return tags;
  };
  config.applyTagUpdates = [this](std::vector<TaskTagsUpdateRequest> requests) {
    // Requests pass through tagRequestsByName with the known tags before they are written.
    if (inputs_.writes && !requests.empty()) inputs_.writes->updateTasksTags(tagRequestsByName(std::move(requests), tags_));
  };
  config.tags = tags_;
  config.readOnly = inputs_.readOnly;
  if (inputs_.callbacks.onTagFilter) {
    config.onFilterByTag = [this](const Tag& tag) { handle(TaskListPaneTagFilterRequested{tag.id}); };
  }
  config.onOpenTagsPicker = [this] { openCursorTaskPicker(TaskListPickerKind::tags); };
  return TagShortcutModule(std::move(config));
}

bool TaskListPaneController::handleTagShortcut(char letter, KeyModifiers modifiers) {
  // Tag shortcuts never use meta. Control, alt and shift must match the binding exactly.
  if (modifiers.meta) return false;
  // A fresh module is built for each key press, so it sees the current tags and targets.
  auto module = tagShortcuts();
  for (const auto& binding : module.bindings()) {
    const auto& keys = binding.keys;
    if (keys.letter != letter || keys.control != modifiers.control || keys.alt != modifiers.alt ||
        keys.shift != modifiers.shift) {
      continue;
    }
    return module.invoke(binding.intent);
  }
  return false;
}

void TaskListPaneController::openCursorTaskPicker(TaskListPickerKind kind) {
  const auto task = commandTarget().cursorTask;
  if (!task || !services_.pickers) return;
  // The picker is anchored on the cursor row itself.
  services_.pickers->open(kind, *task, targetTaskIdsFor(task->id), TaskListPaneAnchor{task->id, std::nullopt, true});
}

std::vector<std::string> TaskListPaneController::targetTaskIdsFor(const std::string& taskId) const {
  const auto selection = list_.selection();
  // A task inside the selection acts for the whole selection. A task outside it acts alone.
  if (selection.isSelected(taskId)) return selection.selectedItemIds();
  return {taskId};
}

// The command ports: tell the pane first (it holds rows), then write.

void TaskListPaneController::reorderTasks(const TaskReorderEvent& event) { reorder(event); }

void TaskListPaneController::duplicateTask(const std::string& id) {
  if (!inputs_.writes) return;
  inputs_.writes->duplicateTask(id, guarded([this](std::optional<Task> copy) {
                                  // The copy is selected once it has been written.
                                  if (copy) list_.selectItem(copy->id);
                                }));
}

void TaskListPaneController::completeTasks(const std::vector<std::string>& ids) {
  // The hold comes first, then the write. A refused write releases the hold and the toast counts.
  handleCompletionChanged(ids, TaskListCompletionChange::completed);
  if (!inputs_.writes) return;
  inputs_.writes->completeTasks(ids, guarded([this, ids](bool written) {
                                  if (!written) releaseRefused(ids);
                                }));
}

void TaskListPaneController::cancelTasks(const std::vector<std::string>& ids) {
  handleCompletionChanged(ids, TaskListCompletionChange::canceled);
  if (!inputs_.writes) return;
  inputs_.writes->cancelTasks(ids, guarded([this, ids](bool written) {
                                if (!written) releaseRefused(ids);
                              }));
}

void TaskListPaneController::reopenTasks(const std::vector<std::string>& ids) {
  handleCompletionChanged(ids, TaskListCompletionChange::reopened);
  if (inputs_.writes) inputs_.writes->reopenTasks(ids);
}

void TaskListPaneController::updateTasksDeadline(std::vector<TaskDeadlineUpdateRequest> requests) {
  if (inputs_.writes) inputs_.writes->updateTasksDeadline(std::move(requests));
}

void TaskListPaneController::updateTasksWhen(std::vector<TaskWhenUpdateRequest> requests) {
  if (inputs_.writes) inputs_.writes->updateTasksWhen(std::move(requests));
}

void TaskListPaneController::moveTasksToDestination(const TaskMovementDestination& destination,
                                                    const std::vector<std::string>& ids) {
  if (inputs_.writes) inputs_.writes->moveTasksToDestination(destination, ids);
}

// -- Row menu

std::vector<TaskRowMenuEntry> TaskListPaneController::rowMenuEntries(const std::string& taskId) const {
  const auto task = renderedTaskById(taskId);
  if (!task) return {};
  const auto targets = targetTaskIdsFor(taskId);
  const CalendarDay today = services_.today();
  TaskRowMenuContext context;
  context.task = task;
  // Multiple means the row sits in a selection of two or more.
  context.isMultipleSelected = targets.size() > 1;
  context.enabledSlots = services_.enabledTimeOfDaySlots ? services_.enabledTimeOfDaySlots() : std::set<TaskWhenSlot>{};
  // Start today is offered only when the config allows it and this row starts after today.
  context.offersStartToday = inputs_.config.offersStartToday && startsAfterToday(*task, today);
  context.offersMoveToTomorrow = canMoveToTomorrow(*task, today);
  return buildTaskRowMenuEntries(context);
}

void TaskListPaneController::runRowMenuEntry(const std::string& taskId, const std::string& key,
                                             TaskListPaneAnchor anchor) {
  const auto task = renderedTaskById(taskId);
  if (!task) return;
  const auto entries = rowMenuEntries(taskId);
  const auto* entry = findTaskRowMenuEntry(entries, key);
  // Only enabled leaf entries run. A submenu's parent key does nothing.
  if (!entry || !entry->enabled || !entry->children.empty()) return;
  const auto targets = targetTaskIdsFor(taskId);
  const auto table = commandTable();
  const CalendarDay today = services_.today();
  // Filters the targets in row order by a test on the rendered rows. Targets no longer shown are
  // dropped.
  const auto rowsWhere = [&](const std::function<bool(const Task&)>& test) {
    std::vector<std::string> ids;
    const std::unordered_set<std::string> wanted(targets.begin(), targets.end());
    const auto rendered = renderedState();
    if (const auto* ready = readyOf(rendered)) {
      for (const auto& row : allRowsOf(*ready)) {
        if (wanted.contains(row->id) && test(*row)) ids.push_back(row->id);
      }
    }
    return ids;
  };
  const auto openPicker = [&](TaskListPickerKind kind) {
    if (services_.pickers) services_.pickers->open(kind, *task, targets, anchor);
  };
  // Keys carry a fixed prefix, and the rest names the action. For example,
  // "task-context-menu-move" gives "move".
  const std::string name = key.substr(std::string("task-context-menu-").size());
  static const std::map<std::string, TaskListPickerKind> pickers = {{"when", TaskListPickerKind::when},
                                                                     {"move", TaskListPickerKind::move},
                                                                     {"tags", TaskListPickerKind::tags},
                                                                     {"deadline", TaskListPickerKind::deadline},
                                                                     {"repeat", TaskListPickerKind::repeat},
                                                                     {"change-repeat", TaskListPickerKind::repeat}};
  static const std::map<std::string, TaskWhenSlot> slots = {{"shortcuts-today", TaskWhenSlot::day},
                                                             {"shortcuts-this-morning", TaskWhenSlot::morning},
                                                             {"shortcuts-this-afternoon", TaskWhenSlot::afternoon},
                                                             {"shortcuts-this-evening", TaskWhenSlot::evening}};
  // Picker names are tried first, then the today slots. Both "repeat" and "change-repeat" open the
  // repeat picker.
  if (const auto picker = pickers.find(name); picker != pickers.end()) return openPicker(picker->second);
  // Slots go through whenToday, so a disabled slot becomes the whole day.
  if (const auto slot = slots.find(name); slot != slots.end()) return table.whenToday(targets, slot->second);
  if (name == "start-today") {
    // Start today touches only targets that start after today. The others keep their when.
    return table.whenToday(rowsWhere([&](const Task& t) { return startsAfterToday(t, today); }));
  }
  if (name == "move-to-tomorrow") {
    const auto ids = rowsWhere([&](const Task& t) { return canMoveToTomorrow(t, today); });
    // Only targets that pass canMoveToTomorrow are moved. If none pass, nothing is written.
    if (!ids.empty()) moveTasksToDestination(TaskMovementTomorrow{}, ids);
    return;
  }
  if (name == "shortcuts-someday") return table.setWhen(targets, TaskWhenSomeday{});
  if (name == "shortcuts-clear") return table.setWhen(targets, std::nullopt);
  if (name == "complete-mark-completed") return table.completeTasks(targets);
  if (name == "complete-mark-canceled") return table.cancelTasks(targets);
  if (name == "reopen") return table.reopenTasks(targets);
  if (name == "delete") return table.deleteTasks(targets);
  if (name == "duplicate") return table.duplicateTask(task->id);
  if (name == "remove-from-project" || name == "remove-from-area") return table.removeFromContainer(targets);
  if (name == "get-info") {
    if (services_.pickers) services_.pickers->showInfo(*task);
    return;
  }
  if (name == "show-in-project" || name == "show-in-area") {
    if (!services_.pickers) return;
    // A project wins over an area, whichever of the two "show in" entries was picked.
    if (task->projectId) return services_.pickers->navigate(projectRevealLocation(*task->projectId));
    if (task->areaId) return services_.pickers->navigate(areaRevealLocation(*task->areaId));
    return;
  }
  // The remaining actions write through the write intents and do nothing without them.
  if (!inputs_.writes) return;
  if (name == "skip-occurrence") return inputs_.writes->skipTaskOccurrence(task->id, task->title);
  if (name == "stop-repeating") return inputs_.writes->stopRepeating(task->id, task->title);
  // "convert-to-project" needs the project list's conversion: not offered yet.
}

}  // namespace velmo
