/*
 * Turns task-list user actions into repository writes that run through runRecordedWrite on the
 * storage service, and records each successful non-empty receipt as an undo step with a label. The
 * services bundle lives behind a shared const pointer so the callbacks can capture it and keep it
 * alive after the caller returns. Status writes go through writeTaskStatus and field writes
 * through writeTaskFields, both built on runWrite. Each caller's done callback runs only after the
 * write settles. Completing a single repeating task also reads its title back and shows an undo
 * toast naming the next day, and a claimed announcement number lets newer announcements supersede
 * older ones.
 */
#include "velmo/task_list_shared/controllers/task_list_write_intents.h"

#include <set>
#include <unordered_map>

#include "velmo/app_undo/undo_labels.h"
#include "velmo/task_list_shared/controllers/recorded_write.h"
#include "velmo/task_list_shared/mappers/locale_dates.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

namespace {

using Services = TaskListWriteIntents::Services;

// One id for every repeat-cycle toast, used both when showing the toast and when tying it to its
// undo step in the recorder.
constexpr const char* kRepeatCycleToastId = "task-list.repeat-cycle";

// Adapts runRecordedWrite: the success lambda holds the services pointer until it runs and
// tolerates an empty onSuccess, and answer receives whether the write succeeded.
template <class Receipt>
void runWrite(const std::shared_ptr<const Services>& services, std::string failureText, RepositoryCall<Receipt> call,
              std::function<void(const Receipt&, bool retried)> onSuccess, std::function<void(bool)> answer) {
  runRecordedWrite<Receipt>(*services->storage, *services->recorder, std::move(failureText), std::move(call),
                            [services, onSuccess = std::move(onSuccess)](const Receipt& receipt, bool retried) {
                              if (onSuccess) onSuccess(receipt, retried);
                            },
                            std::move(answer));
}

// Counts unique ids, so ["a","a"] counts as 1 and still qualifies as a single-task completion for
// the repeat announcement.
std::size_t distinctCount(const std::vector<std::string>& ids) { return std::set<std::string>(ids.begin(), ids.end()).size(); }

// Shows nothing when repeatCycleToastTitle yields no text. Otherwise the toast's Undo action
// undoes exactly this step by id, and tieToast links the toast to the step in the recorder.
void showRepeatCycleToast(const Services& services, const TaskCycleReceipt& cycle, UndoStepId step,
                          const std::string& title) {
  const auto text = repeatCycleToastTitle(cycle, services.dateLocaleName(), title);
  if (!text) return;
  services.toasts->show(TaskListToast{
      .id = kRepeatCycleToastId,
      .title = *text,
      .actionLabel = "Undo",
      .action = [recorder = services.recorder, step] { recorder->undoById(step); },
      .duration = std::chrono::seconds{5},
  });
  services.recorder->tieToast(kRepeatCycleToastId, step);
}

// Announces the next day of the one repeating task a completion advanced,
// once its title has been read, unless a newer announcement was claimed or
// the step was undone meanwhile.
void announceRepeatCycle(const std::shared_ptr<const Services>& services, std::size_t requestedIds,
                         const TaskStatusReceipt& receipt, UndoStepId step) {
  // Only a completion of one distinct id that reports no plain status changes and exactly one
  // advanced cycle qualifies. Completing two ids, or one non-repeating task, returns here.
  if (requestedIds != 1 || !receipt.changes.empty() || receipt.cycles.size() != 1) return;
  // Claims a fresh announcement number before the asynchronous read; any later claim, for example
  // by another completion or a skip, makes this one stale.
  const auto number = services->recorder->claimCycleToast();
  const TaskCycleReceipt cycle = receipt.cycles.front();
  // The title is read through storage before announcing. The read yields nullopt when no task
  // repository is available, the task is not found, or the read throws.
  services->storage->run(
      [id = cycle.taskId](LocalDataCore& core) -> std::optional<Task> {
        if (!core.tasks) return std::nullopt;
        try {
          auto read = core.tasks->readTaskById(id);
          return read ? *read : std::nullopt;
        } catch (...) {
          return std::nullopt;  // a failed read announces nothing
        }
      },
      std::function<void(std::expected<std::optional<Task>, std::exception_ptr>)>(
          [services, number, cycle, step](std::expected<std::optional<Task>, std::exception_ptr> answer) {
        // A failed storage call is treated the same as finding no task.
        const std::optional<Task> task = answer ? *answer : std::nullopt;
        // Drops the toast when no task was read, a newer claim replaced this number, or the step
        // has been undone since it was recorded.
        if (!task || services->recorder->currentCycleToast() != number || !services->recorder->hasUndoStep(step)) return;
        showRepeatCycleToast(*services, cycle, step, task->title);
      }));
}

// verb and mayJoinBatch go straight to recordTaskStatus; complete and cancel pass true, and reopen
// passes false.
void writeTaskStatus(const std::shared_ptr<const Services>& services, std::string failureText, bool mayJoinBatch,
                     std::string verb, RepositoryCall<TaskStatusReceipt> call,
                     std::function<void(const TaskStatusReceipt&, UndoStepId)> onRecorded, std::function<void(bool)> done) {
  runWrite<TaskStatusReceipt>(
      services, std::move(failureText), std::move(call),
      [services, mayJoinBatch, verb, onRecorded](const TaskStatusReceipt& receipt, bool) {
        // An empty receipt records no undo step and skips onRecorded, so nothing is announced for
        // a write that changed nothing; done still runs.
        if (receipt.isEmpty()) return;
        const auto step = services->recorder->recordTaskStatus(receipt, verb, mayJoinBatch);
        if (onRecorded) onRecorded(receipt, step);
      },
      std::move(done));
}

// onWritten runs first and sees every receipt, even an empty one, which moveTasksToDestination
// uses to learn whether anything moved. label is evaluated only when the receipt is non-empty.
void writeTaskFields(const std::shared_ptr<const Services>& services, std::string failureText,
                     std::function<std::string(const TaskFieldsReceipt&)> label, RepositoryCall<TaskFieldsReceipt> call,
                     std::function<void(bool)> done, std::function<void(const TaskFieldsReceipt&)> onWritten = {}) {
  runWrite<TaskFieldsReceipt>(
      services, std::move(failureText), std::move(call),
      [services, label, onWritten](const TaskFieldsReceipt& receipt, bool) {
        if (onWritten) onWritten(receipt);
        if (!receipt.isEmpty()) services->recorder->recordTaskFields(receipt, label(receipt));
      },
      std::move(done));
}

// Wraps a constant undo label in the receipt-to-label signature that writeTaskFields expects.
auto fixedLabel(std::string label) {
  return [label = std::move(label)](const TaskFieldsReceipt&) { return label; };
}

}  // namespace

// Builds the repeat toast text from the task values after the write. An inactive task, or one
// without a recurrence rule, reads "<title> is done repeating". An active repeating task reads
// "<title> moves to <date>", formatted for the locale. Returns nullopt when there are no
// after-values or the instance date does not parse.
std::optional<std::string> repeatCycleToastTitle(const TaskCycleReceipt& cycle, const std::string& localeName,
                                                 const std::string& title) {
  const auto& after = cycle.after.taskValues;
  if (!after) return std::nullopt;
  if (after->status != TaskStatus::active || !after->recurrenceRuleId) return title + " is done repeating";
  const auto day = parseDateOnly(after->recurrenceInstanceOn);
  if (!day) return std::nullopt;
  return title + " moves to " + formatRepeatNextDate(*day, localeName);
}

TaskListWriteIntents::TaskListWriteIntents(Services services)
    : services_(std::make_shared<const Services>(std::move(services))) {}

// The distinct count is taken up front and carried into the announcement check once the step is
// recorded.
void TaskListWriteIntents::completeTasks(std::vector<std::string> ids, Done<bool> done) {
  const auto requested = distinctCount(ids);
  writeTaskStatus(
      services_, "Unable to complete task.", true, "Complete",
      [ids](TaskRepository& tasks) { return tasks.completeTasks(ids); },
      [services = services_, requested](const TaskStatusReceipt& receipt, UndoStepId step) {
        announceRepeatCycle(services, requested, receipt, step);
      },
      std::move(done));
}

void TaskListWriteIntents::reopenTasks(std::vector<std::string> ids, Done<bool> done) {
  writeTaskStatus(services_, "Unable to reopen task.", false, "Reopen",
                  [ids](TaskRepository& tasks) { return tasks.reopenTasks(ids); }, {}, std::move(done));
}

void TaskListWriteIntents::cancelTasks(std::vector<std::string> ids, Done<bool> done) {
  writeTaskStatus(services_, "Unable to cancel task.", true, "Cancel",
                  [ids](TaskRepository& tasks) { return tasks.cancelTasks(ids); }, {}, std::move(done));
}

// copy is shared by the success and answer lambdas, so done receives the first created task, or
// nullopt when the write failed or created none.
void TaskListWriteIntents::duplicateTask(std::string id, Done<std::optional<Task>> done) {
  auto copy = std::make_shared<std::optional<Task>>();
  runWrite<TaskCreateReceipt>(
      services_, "Unable to duplicate task.",
      [id](TaskRepository& tasks) { return tasks.duplicateTaskWithReceipt(id); },
      [services = services_, copy](const TaskCreateReceipt& receipt, bool) {
        // Undo of a duplicate is recorded through recordActive from the receipt's trash items,
        // with a fixed label.
        services->recorder->recordActive(receipt.trashItems, "Duplicate Task");
        if (!receipt.tasks.empty()) *copy = receipt.tasks.front();
      },
      [copy, done = std::move(done)](bool) {
        if (done) done(*copy);
      });
}

// The undo label comes from the recorder's taskEditStepLabel for the actual receipt rather than
// from a fixed string.
void TaskListWriteIntents::updateTaskDetails(TaskDetailUpdateRequest request, Done<bool> done) {
  writeTaskFields(
      services_, "Unable to update task.",
      [recorder = services_->recorder](const TaskFieldsReceipt& receipt) { return recorder->taskEditStepLabel(receipt); },
      [request = std::move(request)](TaskRepository& tasks) { return tasks.updateTaskDetails(request); },
      std::move(done));
}

// done receives the recorded status-correction step, or nullopt if the write failed. The step is
// recorded before checking whether a cycle advanced.
void TaskListWriteIntents::skipTaskOccurrence(std::string id, std::string title, Done<std::optional<UndoStepId>> done) {
  auto step = std::make_shared<std::optional<UndoStepId>>();
  runWrite<TaskStatusReceipt>(
      services_, "Unable to skip this one.", [id](TaskRepository& tasks) { return tasks.skipTaskOccurrence(id); },
      [services = services_, title, step](const TaskStatusReceipt& receipt, bool) {
        *step = services->recorder->recordStatusCorrection(receipt, taskSkipStepLabel(title).text, taskSkipStepLabel(title).report);
        // Only a skip that advanced exactly one cycle shows a toast.
        if (receipt.cycles.size() != 1) return;
        services->recorder->claimCycleToast();  // a pending completion announcement is now outdated
        showRepeatCycleToast(*services, receipt.cycles.front(), **step, title);
      },
      [step, done = std::move(done)](bool) {
        if (done) done(*step);
      });
}

void TaskListWriteIntents::stopRepeating(std::string id, std::string title, Done<bool> done) {
  // Stopping repetition is a detail update that clears only the recurrence; the title is sent
  // again and every other field is marked unchanged.
  TaskDetailUpdateRequest request{.taskId = std::move(id),
                                  .title = std::move(title),
                                  .notes = TaskFieldUnchanged{},
                                  .when = TaskFieldUnchanged{},
                                  .deadline = TaskFieldUnchanged{},
                                  .recurrence = TaskFieldClear{},
                                  .reminderTime = TaskFieldUnchanged{}};
  writeTaskFields(services_, "Unable to stop repeating.", fixedLabel("Stop repeating"),
                  [request](TaskRepository& tasks) { return tasks.updateTaskDetails(request); }, std::move(done));
}

// Builds one create request per pasted title, all sharing one placement, When and deadline.
// Returns an empty list when the source gives no placement, creation is disabled, or no titles
// were pasted. When resolves from the creation config using the day slot by default, and an
// explicit request deadline overrides the config's deadline.
std::vector<TaskRepositoryCreateRequest> pastedTaskRequests(const TaskListWriteIntents::PasteRequest& request,
                                                            CalendarDay today) {
  const auto placement = taskCreatePlacementFor(request.config.source, request.afterTaskId, request.sectionId);
  if (!placement || !request.config.creation.canCreate || request.titles.empty()) return {};
  const auto when = resolveTaskListCreationWhen(request.config.creation, request.slot.value_or(TaskWhenSlot::day), today);
  const auto deadline = request.deadline ? request.deadline : resolveTaskListCreationDeadline(request.config.creation, today);
  std::vector<TaskRepositoryCreateRequest> requests;
  for (const auto& title : request.titles) {
    requests.push_back(TaskRepositoryCreateRequest{
        .title = title,
        .placement = *placement,
        .when = when ? OptionalTaskWhen(*when) : std::nullopt,
        .deadline = deadline,
    });
  }
  return requests;
}

void TaskListWriteIntents::pasteTasks(PasteRequest request, Done<std::optional<TaskList>> done) {
  // done receives the created tasks as a list, or nullopt if the write failed.
  const auto requests = pastedTaskRequests(request, services_->today());
  auto created = std::make_shared<std::optional<TaskList>>();
  runWrite<TaskCreateReceipt>(
      services_, "Unable to create tasks.",
      [requests](TaskRepository& tasks) { return tasks.createTasksWithReceipt(requests); },
      [services = services_, created](const TaskCreateReceipt& receipt, bool) {
        // The undo label counts the tasks: 3 pasted tasks give undoCountLabel(3, "Paste"). Nothing
        // is recorded when no task was created.
        if (!receipt.tasks.empty()) services->recorder->recordActive(receipt.trashItems, undoCountLabel(receipt.tasks.size(), "Paste"));
        *created = makeTaskList(receipt.tasks);
      },
      [created, done = std::move(done)](bool) {
        if (done) done(*created);
      });
}

// done receives the undo step, or nullopt when the write failed or trashed nothing. afterRetry
// fires as well, but only when the write succeeded on a retry.
void TaskListWriteIntents::deleteTasks(std::vector<std::string> ids, Done<std::optional<UndoStepId>> done,
                                       Done<UndoStepId> afterRetry) {
  auto step = std::make_shared<std::optional<UndoStepId>>();
  runWrite<TrashGroupReceipt>(
      services_, "Unable to move task to Recently Deleted.", [ids](TaskRepository& tasks) { return tasks.deleteTasks(ids); },
      [services = services_, step, afterRetry](const TrashGroupReceipt& receipt, bool retried) {
        if (receipt.items.empty()) return;
        *step = services->recorder->recordDeleted(receipt);
        if (retried && afterRetry) afterRetry(**step);
      },
      [step, done = std::move(done)](bool) {
        if (done) done(*step);
      });
}

// The undo label is computed from the requested When values and today's date before the write
// runs, so it describes the request rather than the receipt.
void TaskListWriteIntents::updateTasksWhen(std::vector<TaskWhenUpdateRequest> requests, Done<bool> done) {
  std::vector<OptionalTaskWhen> whens;
  for (const auto& request : requests) whens.push_back(request.when);
  writeTaskFields(services_, "Unable to update When.", fixedLabel(taskWhenBatchStepLabel(services_->today(), whens)),
                  [requests = std::move(requests)](TaskRepository& tasks) { return tasks.updateTasksWhenRequests(requests); },
                  std::move(done));
}

void TaskListWriteIntents::updateTasksDeadline(std::vector<TaskDeadlineUpdateRequest> requests, Done<bool> done) {
  writeTaskFields(services_, "Unable to update deadline.", fixedLabel("Set Deadline"),
                  [requests = std::move(requests)](TaskRepository& tasks) {
                    return tasks.updateTasksDeadlineRequests(requests);
                  },
                  std::move(done));
}

void TaskListWriteIntents::updateTasksTags(std::vector<TaskTagsUpdateRequest> requests, Done<bool> done) {
  writeTaskFields(services_, "Unable to update tags.", fixedLabel("Change Tags"),
                  [requests = std::move(requests)](TaskRepository& tasks) { return tasks.updateTasksTagsRequests(requests); },
                  std::move(done));
}

void TaskListWriteIntents::moveTasksToDestination(TaskMovementDestination destination, std::vector<std::string> ids,
                                                  Done<bool> done) {
  // With no ids there is nothing to move, so done(false) runs without touching storage.
  if (ids.empty()) {
    if (done) done(false);
    return;
  }
  // onWritten sets changed from the receipt, so done reports true only when the write succeeded
  // and at least one task changed.
  auto changed = std::make_shared<bool>(false);
  writeTaskFields(
      services_, "Unable to move task.",
      [](const TaskFieldsReceipt& receipt) { return undoCountLabel(receipt.taskIds().size(), "Move"); },
      [destination = std::move(destination), ids](TaskRepository& tasks) {
        return tasks.moveTasksToDestination(destination, ids);
      },
      [changed, done = std::move(done)](bool succeeded) {
        if (done) done(succeeded && *changed);
      },
      [changed](const TaskFieldsReceipt& receipt) { *changed = !receipt.isEmpty(); });
}

// The completion-batch calls only forward to the recorder; completeTasks and cancelTasks pass
// mayJoinBatch=true to their status writes.
void TaskListWriteIntents::beginCompletionBatch(const std::string& toastId) {
  services_->recorder->beginCompletionBatch(toastId);
}

void TaskListWriteIntents::endCompletionBatch() { services_->recorder->endCompletionBatch(); }

void TaskListWriteIntents::undoCompletionBatch(std::function<void()> done) {
  services_->recorder->undoCompletionBatch(std::move(done));
}

// Replaces each tag id with the known tag's name and leaves unknown ids as they are. With tag {id
// "t1", name "Work"}, tagIds ["t1","x"] becomes ["Work","x"]. emplace keeps the first name when
// knownTags repeats an id.
std::vector<TaskTagsUpdateRequest> tagRequestsByName(std::vector<TaskTagsUpdateRequest> requests,
                                                     const std::vector<Tag>& knownTags) {
  std::unordered_map<std::string, std::string> nameById;
  nameById.reserve(knownTags.size());
  for (const auto& tag : knownTags) nameById.emplace(tag.id, tag.name);
  for (auto& request : requests) {
    for (auto& id : request.tagIds) {
      if (const auto name = nameById.find(id); name != nameById.end()) id = name->second;
    }
  }
  return requests;
}

}  // namespace velmo
