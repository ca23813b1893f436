#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/storage_facade.h"
#include "velmo/task_list_shared/config/task_list_config.h"
#include "velmo/task_list_shared/controllers/task_write_recorder.h"
#include "velmo/tasks/models/tag.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The text of the toast that announces a repeating task's next day: "<title>
// moves to Tue 5 May", or "<title> is done repeating"; none without the
// task's values after the cycle or a readable next day.
std::optional<std::string> repeatCycleToastTitle(const TaskCycleReceipt& cycle, const std::string& localeName,
                                                 const std::string& title);

// The task writes every list controller offers, one component per
// controller. Each intent runs its repository call as a job of the storage
// thread and answers on the UI thread; a success is recorded as one undoable
// step, a failure is shown by the recorder (with "Try again", whose later
// success is recorded too, though the intent has already answered). The
// intents hold no state of their own. Call from the UI thread.
class TaskListWriteIntents {
 public:
  struct Services {
    StorageFacade<LocalDataCore>* storage;
    TaskWriteRecorder* recorder;
    TaskListToasts* toasts;
    std::function<CalendarDay()> today;          // the current local day, read at each call
    std::function<std::string()> dateLocaleName;  // the locale dates are written in
  };

  template <class T>
  using Done = std::function<void(T)>;

  explicit TaskListWriteIntents(Services services);

  // Status writes answer whether the write succeeded (also when it changed nothing).
  void completeTasks(std::vector<std::string> ids, Done<bool> done = {});
  void reopenTasks(std::vector<std::string> ids, Done<bool> done = {});
  void cancelTasks(std::vector<std::string> ids, Done<bool> done = {});
  // The copy, or none when the write failed.
  void duplicateTask(std::string id, Done<std::optional<Task>> done = {});
  void updateTaskDetails(TaskDetailUpdateRequest request, Done<bool> done = {});
  // The recorded step, or none when the write failed; announces the next day at once.
  void skipTaskOccurrence(std::string id, std::string title, Done<std::optional<UndoStepId>> done = {});
  void stopRepeating(std::string id, std::string title, Done<bool> done = {});
  // Creates the titles in the list's creation context; the created tasks,
  // possibly none, or none when the write failed.
  struct PasteRequest {
    std::optional<std::string> afterTaskId;
    TaskListConfig config;
    std::optional<CalendarDay> deadline;
    std::optional<std::string> sectionId;
    std::vector<std::string> titles;
    std::optional<TaskWhenSlot> slot;
  };
  void pasteTasks(PasteRequest request, Done<std::optional<TaskList>> done = {});
  // The step to show the delete toast for; none when the write failed or
  // deleted nothing. `afterRetry` gets the step when "Try again" succeeds.
  void deleteTasks(std::vector<std::string> ids, Done<std::optional<UndoStepId>> done = {},
                   Done<UndoStepId> afterRetry = {});
  void updateTasksWhen(std::vector<TaskWhenUpdateRequest> requests, Done<bool> done = {});
  void updateTasksDeadline(std::vector<TaskDeadlineUpdateRequest> requests, Done<bool> done = {});
  void updateTasksTags(std::vector<TaskTagsUpdateRequest> requests, Done<bool> done = {});
  // True only when the write succeeded and moved at least one task; false at
  // once, without a write, for no ids.
  void moveTasksToDestination(TaskMovementDestination destination, std::vector<std::string> ids, Done<bool> done = {});

  void beginCompletionBatch(const std::string& toastId);
  void endCompletionBatch();
  void undoCompletionBatch(std::function<void()> done = {});

 private:
  std::shared_ptr<const Services> services_;
};

// Tag requests name their tags, as the task repository resolves them
// (case-folded, made when missing); the pickers choose tags by id. Ids of
// known tags become their names; anything else is passed on as a name.
std::vector<TaskTagsUpdateRequest> tagRequestsByName(std::vector<TaskTagsUpdateRequest> requests,
                                                     const std::vector<Tag>& knownTags);

// The create requests of pasted titles in a list: the source's placement for
// the section and the task to insert after, the list's When default in the
// slot (the day slot when none), the deadline or else the list's default.
// None when the list cannot create tasks or there are no titles.
std::vector<TaskRepositoryCreateRequest> pastedTaskRequests(const TaskListWriteIntents::PasteRequest& request,
                                                            CalendarDay today);

}  // namespace velmo
